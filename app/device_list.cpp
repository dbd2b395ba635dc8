// Reading the device list file. It is read afresh at every connection attempt
// and every arrival notice, so that a changed file takes effect at the next.
#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/quillon_dlg.h"
#include "platform/win/resources.h"

CString g_strCurrentDevice;

namespace {

const char kDeviceListFileName[] = "/VeskPIDVID.xml";

// Limits that keep a damaged or hostile file from stalling or crashing the
// tool: the parser takes time that grows with the square of an element's
// attributes, and descends one level of the stack for each nested element.
// A real list holds a few entries in well under a kilobyte.
const off_t kMaxFileBytes = 64 * 1024;
const int kMaxElementStarts = 1024;

const std::size_t kLongestCharacterBytes = 4;  // in UTF-8

// The file beside the executable: everything of the module path from its last
// "/" on is replaced by the file name. A path whose only "/" is its first
// character keeps everything and gets the file name appended.
CString DeviceListPath() {
  char modulePath[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, modulePath, MAX_PATH);
  CString path(modulePath);
  int lastSeparator = path.ReverseFind('/');
  if (lastSeparator > 0) path = path.Left(lastSeparator);
  return path + kDeviceListFileName;
}

// Every element start that the parser may descend into is a "<" that does not
// begin an end tag; counting them bounds the nesting depth from above.
bool NestingIsBounded(const std::string& text) {
  int starts = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && (i + 1 == text.size() || text[i + 1] != '/') &&
        ++starts > kMaxElementStarts) {
      return false;
    }
  }
  return true;
}

// The file's text, or false when it is missing, not a plain file (a pipe or a
// device would make the read wait or never end) or beyond the limits.
bool ReadDeviceListText(const CString& path, std::string* text) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool usable =
      fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kMaxFileBytes;
  if (usable) {
    text->resize(static_cast<std::size_t>(status.st_size));
    std::size_t done = 0;
    while (done < text->size()) {
      ssize_t n = read(fd, text->data() + done, text->size() - done);
      if (n <= 0) break;  // the file shrank meanwhile: take what is there
      done += static_cast<std::size_t>(n);
    }
    text->resize(done);
  }
  close(fd);
  return usable && NestingIsBounded(*text);
}

// Characters 0-7 of the element name, "&", then characters 9-16: the
// character between the two halves may be anything that an XML name allows.
CString EntryFromElementName(const CString& name) { return name.Left(8) + "&" + name.Mid(9, 8); }

}  // namespace

DeviceList CQuillonDlg::ReadDeviceList() {
  DeviceList entries;

  std::string text;
  if (!ReadDeviceListText(DeviceListPath(), &text)) return entries;

  // The parser steps over a multi-byte character whole, and so past the end
  // of a text that ends inside one: it gets the text up to its first NUL and
  // as many NULs behind it as the longest character has bytes.
  text.resize(std::strlen(text.c_str()));
  text.append(kLongestCharacterBytes, '\0');

  // A file with an XML error is not refused: the walk takes whatever
  // elements the parser got before the error.
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);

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
