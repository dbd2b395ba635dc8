// SPDX-License-Identifier: MIT
#include "platform/win/commctrl.h"
#include "platform/win/resources.h"
#include "tests/win/headless_test.h"

namespace wintest {
namespace {

// Enough of a PNG file for its size to be read: signature and header chunk.
const unsigned char kIcon32[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                 'I',  'H',  'D',  'R',  0,    0,    0,    32,   0, 0, 0, 32,
                                 8,    6,    0,    0,    0,    0,    0,    0,    0};
const unsigned char kBitmap16x8[] = {0x89, 'P',  'N',  'G',  '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                     'I',  'H',  'D',  'R',  0,    0,    0,    16,   0, 0, 0, 8,
                                     8,    2,    0,    0,    0,    0,    0,    0,    0};

const win::VersionResource kVersion = [] {
  win::VersionResource v;
  v.fileVersion[0] = 1;
  v.fileVersion[3] = 10;
  v.stringTable = "000904b0";
  v.strings = {{"FileVersion", "1.0.0.10"}, {"ProductName", "Test"}};
  return v;
}();

}  // namespace

void RegisterTestResources() {
  static const bool done = [] {
    win::ResourceSet set;
    const DWORD child = WS_CHILD | WS_VISIBLE;
    win::DialogTemplate form;
    form.id = 200;
    form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    form.cx = 200;
    form.cy = 100;
    form.caption = "Form";
    form.fontName = "MS Shell Dlg";
    form.pointSize = 9;
    form.items = {
        {10, WC_LISTVIEWA, "", 5, 5, 80, 80, child | LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP, 0},
        {11, "Edit", "", 90, 5, 50, 12, child | ES_NUMBER | WS_TABSTOP | WS_BORDER, 0},
        {12, "Edit", "fixed", 90, 20, 50, 12, child | ES_READONLY | WS_TABSTOP, 0},
        {13, "Button", "Off", 90, 35, 50, 14, child | WS_TABSTOP | WS_DISABLED, 0},
        {14, "Button", "Go", 90, 50, 50, 14, child | WS_TABSTOP, 0},
        {15, "Static", "#128", 150, 5, 20, 20, child | SS_ICON, 0},
        {16, "Static", "label", 150, 30, 40, 8, child | SS_LEFT, 0},
    };
    win::DialogTemplate broken = form;
    broken.id = 201;
    broken.items = {{10, "NoSuchClass", "", 0, 0, 10, 10, child, 0}};
    win::DialogTemplate centred = form;
    centred.id = 202;
    centred.style |= DS_CENTER;
    centred.x = 30;  // a place of its own, which centring overrides
    centred.y = 40;
    win::DialogTemplate placed = form;
    placed.id = 203;
    placed.x = 30;
    placed.y = 40;
    set.dialogs = {form, broken, centred, placed};
    set.strings = {{7, "seven"}, {8, "한글 문자열"}};
    set.icons = {{128, kIcon32, sizeof(kIcon32)}};
    set.bitmaps = {{144, kBitmap16x8, sizeof(kBitmap16x8)}};
    set.version = &kVersion;
    win::RegisterResources(set);
    return true;
  }();
  (void)done;
}

}  // namespace wintest
