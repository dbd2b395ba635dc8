// SPDX-License-Identifier: MIT
// The "Button" class: push buttons (clicked by the mouse or the space bar,
// notifying BN_CLICKED) and group boxes (which take no input).
#include <map>

#include "platform/win/user/controls/controls.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

std::map<HWND, bool>& Pushed() {
  static std::map<HWND, bool> pushed;
  return pushed;
}

DWORD Kind(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

void Click(HWND hwnd) {
  if (IsWindowEnabled(hwnd)) NotifyParent(hwnd, BN_CLICKED);
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  bool groupBox = Kind(hwnd) == BS_GROUPBOX;
  switch (message) {
    case WM_GETDLGCODE:
      if (groupBox) return DLGC_STATIC;
      if (Kind(hwnd) == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
      if (Kind(hwnd) == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
      return DLGC_BUTTON;
    case WM_LBUTTONDOWN:
      if (groupBox) return 0;
      SetFocus(hwnd);
      Pushed()[hwnd] = true;
      return 0;
    case WM_LBUTTONUP:
    case WM_KEYUP:
      if (message == WM_KEYUP && wParam != VK_SPACE) return 0;
      if (Pushed()[hwnd]) {
        Pushed()[hwnd] = false;
        Click(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && !groupBox) Pushed()[hwnd] = true;
      return 0;
    case WM_KILLFOCUS:
      Pushed()[hwnd] = false;
      return 0;
    case BM_CLICK:
      if (!groupBox) Click(hwnd);
      return 0;
    case BM_GETSTATE:
      return (Pushed()[hwnd] ? BST_PUSHED : 0) | (GetFocus() == hwnd ? BST_FOCUS : 0);
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE));
      SetWindowLongPtrA(hwnd, GWL_STYLE, (style & ~0xFFFFu) | (wParam & 0xFFFF));
      return 0;
    }
    case WM_NCDESTROY:
      Pushed().erase(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win::user
