// SPDX-License-Identifier: MIT
// The "Static" class: text, or an icon or a bitmap (named by its caption in a
// template, or given with STM_SETICON / STM_SETIMAGE).
#include <map>

#include "platform/win/user/controls/controls.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

struct Images {
  HICON icon = nullptr;
  HBITMAP bitmap = nullptr;
};

std::map<HWND, Images>& AllImages() {
  static std::map<HWND, Images> images;
  return images;
}

template <typename Handle>
LRESULT Replace(HWND hwnd, Handle& slot, Handle value) {
  Handle old = slot;
  slot = value;
  Notify(hwnd, WindowChange::Content);
  return reinterpret_cast<LRESULT>(old);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      DWORD kind = static_cast<DWORD>(cs->style) & SS_TYPEMASK;
      Images& images = AllImages()[hwnd];
      if (cs->lpszName != nullptr && cs->lpszName[0] != '\0') {
        if (kind == SS_ICON) images.icon = LoadIconA(cs->hInstance, cs->lpszName);
        if (kind == SS_BITMAP) images.bitmap = LoadBitmapA(cs->hInstance, cs->lpszName);
      }
      return 0;
    }
    case STM_SETICON: return Replace(hwnd, AllImages()[hwnd].icon, reinterpret_cast<HICON>(wParam));
    case STM_GETICON: return reinterpret_cast<LRESULT>(AllImages()[hwnd].icon);
    case STM_SETIMAGE:
      if (wParam == IMAGE_ICON) return Replace(hwnd, AllImages()[hwnd].icon, reinterpret_cast<HICON>(lParam));
      if (wParam == IMAGE_BITMAP) return Replace(hwnd, AllImages()[hwnd].bitmap, reinterpret_cast<HBITMAP>(lParam));
      return 0;
    case STM_GETIMAGE:
      if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(AllImages()[hwnd].icon);
      if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(AllImages()[hwnd].bitmap);
      return 0;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_NCDESTROY:
      AllImages().erase(hwnd);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win::user
