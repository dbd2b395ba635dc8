// SPDX-License-Identifier: MIT
// Template of the main dialog: the preset list on the left, the device group
// with the connection icon and the current key above the capture group, the
// two buttons below it, the key delay group across the bottom and the version
// label in the corner. Controls stand in tab order.
#include "platform/win/commctrl.h"
#include "res/resource.h"
#include "res/resource_parts.h"

namespace quillon_res {
namespace {

constexpr DWORD kKeyBox = kControl | ES_READONLY | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kButton = kControl | BS_PUSHBUTTON | WS_TABSTOP;
// A double border around the control.
constexpr DWORD kFramed = WS_EX_DLGMODALFRAME;

}  // namespace

win::DialogTemplate MainDialogTemplate() {
  return {
      .id = IDD_QUILLON_DIALOG,
      .language = kLanguageKorean,
      .style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SHELLFONT,
      .exStyle = WS_EX_APPWINDOW,
      .cx = 219,
      .cy = 212,
      .caption = "Quillon",
      .fontName = "MS Shell Dlg",
      .pointSize = 9,
      .items = {
          // id, class, caption, x, y, width, height, style, extended style
          {IDC_KEY_LIST, WC_LISTVIEWA, "", 7, 7, 84, 152,
           kControl | LVS_REPORT | LVS_SINGLESEL | LVS_ALIGNLEFT | WS_BORDER | WS_TABSTOP | WS_DISABLED,
           kFramed},
          {IDC_BTN_CLOSE, "Button", "Close", 157, 137, 55, 21, kButton | WS_DISABLED, kFramed},
          {IDC_EDIT_NEW_KEY, "Edit", "", 107, 115, 87, 13, kKeyBox, 0},
          {IDC_BTN_CUSTOM_KEY, "Button", "Custom KEY-VALUE", 102, 99, 101, 13, kButton | WS_DISABLED,
           kFramed},
          {IDC_STATIC, "Button", "Custom Capture-Key", 98, 83, 114, 52, kControl | BS_GROUPBOX, kFramed},
          {IDC_STATIC, "Static", "Current Custom-Key", 111, 37, 70, 8, kGroupLabel, 0},
          {IDC_STATUS_ICON, "Static", "", 187, 17, 20, 20, kControl | SS_ICON | SS_REALSIZEIMAGE, 0},
          {IDC_STATIC, "Static", "Device connection status", 103, 22, 80, 8, kGroupLabel, 0},
          {IDC_STATIC, "Button", "Device", 98, 7, 114, 61, kControl | BS_GROUPBOX, kFramed},
          {IDC_EDIT_CURRENT_KEY, "Edit", "", 108, 49, 87, 13, kKeyBox, 0},
          {IDC_BTN_APPLY, "Button", "Apply", 93, 137, 54, 21, kButton | WS_DISABLED, kFramed},
          {IDC_STATIC_VERSION, "Static", "Version 1.0.0.6", 163, 197, 49, 8, kGroupLabel, 0},
          {IDC_EDIT_DELAY, "Edit", "", 120, 174, 34, 14,
           kControl | ES_NUMBER | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED, 0},
          {IDC_BTN_APPLY_DELAY, "Button", "Apply", 155, 174, 50, 14, kButton | WS_DISABLED, 0},
          {IDC_STATIC, "Button", "Advanced key delay", 7, 166, 205, 25, kControl | BS_GROUPBOX, 0},
          {IDC_STATIC, "Static", "Current delay(ms):", 14, 176, 61, 8, kGroupLabel, 0},
          {IDC_STATIC_DELAY, "Static", "", 76, 176, 31, 8, kGroupLabel, 0},
      },
  };
}

}  // namespace quillon_res
