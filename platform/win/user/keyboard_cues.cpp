// SPDX-License-Identifier: MIT
// Keyboard cues (focus rectangles and underlined mnemonics) stay hidden in a
// window until the keyboard is used in it, as the desktop's users expect of
// dialogs they click through. A change asked of any window goes up to its
// top-level window, which passes the resulting state down to every window it
// holds; the cues never hide again once shown.
#include <vector>

#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

constexpr WORD kAllCues = UISF_HIDEFOCUS | UISF_HIDEACCEL;

WORD Applied(WORD state, WORD action, WORD cues) {
  if (action == UIS_SET) return static_cast<WORD>(state | cues);
  if (action == UIS_CLEAR) return static_cast<WORD>(state & ~cues);
  return state;
}

}  // namespace

LRESULT DefaultUiStateMessage(HWND hwnd, UINT message, WPARAM wParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  WORD action = LOWORD(wParam);
  WORD cues = HIWORD(wParam) & kAllCues;
  switch (message) {
    case WM_QUERYUISTATE:
      return w->uiState;
    case WM_CHANGEUISTATE:
      if (!IsTopLevel(*w)) return SendMessageA(w->parent, WM_CHANGEUISTATE, wParam, 0);
      // A window opened by a key shows its cues; one opened by a click does not.
      if (action == UIS_INITIALIZE) {
        action = State().lastInputFromKeyboard ? UIS_CLEAR : UIS_SET;
        cues = kAllCues;
      }
      if ((action == UIS_SET || action == UIS_CLEAR) &&
          Applied(w->uiState, action, cues) != w->uiState) {
        SendMessageA(hwnd, WM_UPDATEUISTATE, MAKEWPARAM(action, cues), 0);
      }
      return 0;
    case WM_UPDATEUISTATE: {
      WORD next = Applied(w->uiState, action, cues);
      if (next != w->uiState) {
        w->uiState = next;
        Notify(hwnd, WindowChange::Cues);
      }
      // A copy: a handler may create or destroy children meanwhile.
      std::vector<HWND> children = w->children;
      for (HWND child : children) {
        if (Find(child) != nullptr) SendMessageA(child, WM_UPDATEUISTATE, wParam, 0);
      }
      return 0;
    }
    default:
      return 0;
  }
}

}  // namespace win::user
