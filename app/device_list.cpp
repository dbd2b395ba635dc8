// SPDX-License-Identifier: MIT
// Reading the device list file. It is read afresh at every connection attempt
// and every arrival notice, so that a changed file takes effect at the next.
#include <tinyxml.h>

#include <optional>
#include <string>

#include "app/quillon_dlg.h"
#include "platform/win/resources.h"
#include "platform/xml/bounded_xml.h"

CString g_strCurrentDevice;

namespace {

const char kDeviceListFileName[] = "/VeskPIDVID.xml";

// A real list holds a few entries three levels deep in well under a kilobyte.
// The size bounds the parser's time (which grows with the square of an
// element's attributes), the nesting its stack.
const std::size_t kMaxFileBytes = 64 * 1024;
const int kMaxNesting = 64;

// The file beside the executable: everything of the module path from its last
// "/" on is replaced by the file name. A path whose only "/" is its first
// character keeps everything and gets the file name appended. A module path
// that does not fit the buffer comes back cut, and a cut path may name
// another folder: then there is no path, as if there were no list.
bool DeviceListPath(CString* path) {
  char modulePath[MAX_PATH] = "";
  DWORD length = GetModuleFileNameA(nullptr, modulePath, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  *path = modulePath;
  int lastSeparator = path->ReverseFind('/');
  if (lastSeparator > 0) *path = path->Left(lastSeparator);
  *path += kDeviceListFileName;
  return true;
}

// Characters 0-7 of the element name, "&", then characters 9-16: the
// character between the two halves may be anything that an XML name allows.
CString EntryFromElementName(const CString& name) { return name.Left(8) + "&" + name.Mid(9, 8); }

}  // namespace

DeviceList DeviceListFromText(const std::string& text) {
  DeviceList entries;

  // A file with an XML error is not refused: the walk takes whatever
  // elements the parser got before the error.
  TiXmlDocument document;
  if (!xml::ParseWithinNesting(&document, text, kMaxNesting)) return entries;

  TiXmlHandle root(&document);
  TiXmlElement* entry = root.FirstChildElement("PIDVID")
                            .FirstChildElement("HIDPIDVID")
                            .FirstChildElement()
                            .ToElement();
  for (; entry != nullptr; entry = entry->NextSiblingElement()) {
    entries.push_back(EntryFromElementName(entry->Value()));
  }
  return entries;
}

DeviceList DeviceListFromFile(const std::string& path) {
  std::optional<std::string> text = xml::ReadSmallFile(path, kMaxFileBytes);
  return text ? DeviceListFromText(*text) : DeviceList();
}

DeviceList CQuillonDlg::ReadDeviceList() {
  CString path;
  if (!DeviceListPath(&path)) return DeviceList();
  return DeviceListFromFile(path.GetString());
}
