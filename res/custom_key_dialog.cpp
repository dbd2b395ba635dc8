// SPDX-License-Identifier: MIT
// Template of the key capture dialog. The edit box and the three buttons start
// disabled so that no control can take the keyboard focus: the keys the user
// presses then reach the dialog itself. It has no system menu, hence no close
// box, and no default button, so that Enter can be captured.
#include "res/resource.h"
#include "res/resource_parts.h"

namespace quillon_res {
namespace {

constexpr DWORD kButton = kControl | BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP;

}  // namespace

win::DialogTemplate CustomKeyDialogTemplate() {
  return {
      .id = IDD_CUSTOM_KEY_DIALOG,
      .language = kLanguageKorean,
      .style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_ABSALIGN | DS_SETFONT,
      .cx = 207,
      .cy = 93,
      .caption = "Custom Key",
      .fontName = "Segoe UI Symbol",
      .pointSize = 8,
      .weight = 400,
      .items = {
          // id, class, caption, x, y, width, height, style, extended style
          {IDC_BTN_RETRY, "Button", "Retry", 43, 72, 50, 14, kButton, WS_EX_DLGMODALFRAME},
          {IDC_EDIT_KEY_VALUE, "Edit", "", 66, 45, 122, 14,
           kControl | WS_DISABLED | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_DLGMODALFRAME},
          {IDC_BTN_CAPTURE_OK, "Button", "O   K", 96, 72, 50, 14, kButton, WS_EX_DLGMODALFRAME},
          {IDC_BTN_CAPTURE_CANCEL, "Button", "Cancel", 150, 72, 50, 14, kButton, WS_EX_DLGMODALFRAME},
          {IDC_STATIC, "Static", "KEY-VALUE :", 21, 47, 42, 12, kGroupLabel, 0},
          {IDC_STATIC, "Static",
           "Available setting KEY-VALUE is A~Z, 0~9, Space, Enter, Ctrl, Shift, Alt, F1~F12", 16, 14,
           173, 26, kGroupLabel, 0},
      },
  };
}

}  // namespace quillon_res
