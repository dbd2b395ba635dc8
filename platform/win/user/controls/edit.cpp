// SPDX-License-Identifier: MIT
// The "Edit" class (single line): typed characters replace the selection,
// read-only boxes take none, digits-only boxes take digits only; every change
// of the text, by typing or by the program, notifies EN_CHANGE.
#include <algorithm>
#include <map>

#include "platform/win/user/controls/controls.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

struct Selection {
  int start = 0;
  int end = 0;
};

std::map<HWND, Selection>& Selections() {
  static std::map<HWND, Selection> selections;
  return selections;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

void SetSelection(HWND hwnd, int start, int end) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  int length = static_cast<int>(w->text.size());
  if (start < 0) {
    start = end = std::clamp(Selections()[hwnd].end, 0, length);
  } else {
    start = std::min(start, length);
    end = (end < 0 || end > length) ? length : end;
  }
  Selections()[hwnd] = Selection{std::min(start, end), std::max(start, end)};
  Notify(hwnd, WindowChange::Content);
}

void TypeCharacter(HWND hwnd, char ch) {
  Window* w = Find(hwnd);
  if (w == nullptr || (Style(hwnd) & ES_READONLY)) return;
  std::string text = w->text;
  Selection sel = Selections()[hwnd];
  sel.start = std::clamp(sel.start, 0, static_cast<int>(text.size()));
  sel.end = std::clamp(sel.end, sel.start, static_cast<int>(text.size()));
  if (ch == '\b') {
    if (sel.start == sel.end) {
      if (sel.start == 0) return;
      --sel.start;
    }
  } else if (static_cast<unsigned char>(ch) < 0x20) {
    return;
  } else if ((Style(hwnd) & ES_NUMBER) && (ch < '0' || ch > '9')) {
    return;
  }
  std::string inserted = ch == '\b' ? "" : std::string(1, ch);
  text = text.substr(0, static_cast<std::size_t>(sel.start)) + inserted +
         text.substr(static_cast<std::size_t>(sel.end));
  int caret = sel.start + static_cast<int>(inserted.size());
  Selections()[hwnd] = Selection{caret, caret};
  StoreText(hwnd, text);
  NotifyParent(hwnd, EN_CHANGE);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT:
      DefWindowProcA(hwnd, message, wParam, lParam);
      Selections()[hwnd] = Selection{};
      NotifyParent(hwnd, EN_CHANGE);
      return TRUE;
    case WM_CHAR:
      TypeCharacter(hwnd, static_cast<char>(wParam));
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      int end = GetWindowTextLengthA(hwnd);
      SetSelection(hwnd, end, end);
      return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL:
      SetSelection(hwnd, static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<int>(lParam));
      return 0;
    case EM_GETSEL: {
      Selection sel = Selections()[hwnd];
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(sel.start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(sel.end);
      return MAKELRESULT(sel.start, sel.end);
    }
    case EM_SETREADONLY: {
      DWORD style = Style(hwnd);
      SetWindowLongPtrA(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      return TRUE;
    }
    case WM_NCDESTROY:
      Selections().erase(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win::user
