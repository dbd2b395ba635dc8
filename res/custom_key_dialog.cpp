// Template of the key capture dialog. The edit box and the three buttons start
// disabled so that no control can take the keyboard focus: the keys the user
// presses then reach the dialog itself. It has no system menu, hence no close
// box, and no default button, so that Enter can be captured.
#include "res/resource.h"
#include "res/resource_parts.h"

namespace quillon_res {
namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP;

}  // namespace

win::DialogTemplate CustomKeyDialogTemplate() {
  win::DialogTemplate t;
  t.id = IDD_CUSTOM_KEY_DIALOG;
  t.language = kLanguageKorean;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_ABSALIGN | DS_SETFONT;
  t.cx = 207;
  t.cy = 93;
  t.caption = "Custom Key";
  t.fontName = "Segoe UI Symbol";
  t.pointSize = 8;
  t.weight = 400;
  t.items = {
      // id, class, caption, x, y, width, height, style, extended style
      {IDC_BTN_RETRY, "Button", "Retry", 43, 72, 50, 14, kButton, WS_EX_DLGMODALFRAME},
      {IDC_EDIT_KEY_VALUE, "Edit", "", 66, 45, 122, 14,
       kChild | WS_DISABLED | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_DLGMODALFRAME},
      {IDC_BTN_CAPTURE_OK, "Button", "O   K", 96, 72, 50, 14, kButton, WS_EX_DLGMODALFRAME},
      {IDC_BTN_CAPTURE_CANCEL, "Button", "Cancel", 150, 72, 50, 14, kButton, WS_EX_DLGMODALFRAME},
      {IDC_STATIC, "Static", "KEY-VALUE :", 21, 47, 42, 12, kChild | SS_LEFT | WS_GROUP, 0},
      {IDC_STATIC, "Static",
       "Available setting KEY-VALUE is A~Z, 0~9, Space, Enter, Ctrl, Shift, Alt, F1~F12", 16, 14,
       173, 26, kChild | SS_LEFT | WS_GROUP, 0},
  };
  return t;
}

}  // namespace quillon_res
