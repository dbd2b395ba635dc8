// SPDX-License-Identifier: MIT
// The executable's module and its resources.
//
// Resources are data compiled into the program (see res/): dialog templates,
// a string table, icons and bitmaps as embedded PNG bytes, and a version
// block. They are registered with the module at start-up; LoadStringA,
// LoadIconA, LoadBitmapA (platform/win/winuser.h), CreateDialogParamA and the
// version calls (platform/win/winver.h) read them from there.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/win/windef.h"

// The running executable's module: NULL names it too.
HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName);
// The executable's full path (a native path of this system). Copies at most
// size-1 bytes and a terminator; a path that does not fit is cut, the result
// is `size` and the last error ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);

namespace win {

// One control of a dialog template; positions and sizes in dialog units.
struct DialogItemTemplate {
  int id = -1;                    // -1 for a control that the code never addresses
  const char* className = "";     // "Button", "Edit", "Static", "SysListView32"
  const char* text = "";          // caption; for SS_ICON / SS_BITMAP statics "#<id>" of the image
  short x = 0, y = 0, cx = 0, cy = 0;
  DWORD style = 0;                // full style, WS_CHILD and WS_VISIBLE included
  DWORD exStyle = 0;
};

struct DialogTemplate {
  int id = 0;
  WORD language = 0;              // e.g. 1042 (Korean)
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  const char* caption = "";
  const char* fontName = "";      // with DS_SETFONT
  WORD pointSize = 0;
  WORD weight = 0;                // 0 is normal (400)
  bool italic = false;
  std::vector<DialogItemTemplate> items;  // in tab order
};

struct StringResource {
  UINT id;
  const char* text;
};

// An icon or a bitmap: the bytes of a PNG file.
struct ImageResource {
  int id;
  const unsigned char* bytes;
  std::size_t size;
};

struct VersionResource {
  WORD fileVersion[4] = {0, 0, 0, 0};
  WORD productVersion[4] = {0, 0, 0, 0};
  // Name of the string table: language and code page in hex, e.g. "000904b0".
  const char* stringTable = "040904b0";
  std::vector<std::pair<const char*, const char*>> strings;  // e.g. {"FileVersion", "1.0.0.10"}
};

struct ResourceSet {
  std::vector<DialogTemplate> dialogs;
  std::vector<StringResource> strings;
  std::vector<ImageResource> icons;
  std::vector<ImageResource> bitmaps;
  const VersionResource* version = nullptr;
};

// Adds resources to the executable's module. Texts and image bytes are not
// copied: they must outlive the process's use of them (static data). Sets are
// searched in the order they were registered.
void RegisterResources(const ResourceSet& set);

// The dialog template of `name` (MAKEINTRESOURCEA(id) or "#<id>") in the
// module, or nullptr.
const DialogTemplate* FindDialogTemplate(HINSTANCE module, LPCSTR name);

}  // namespace win
