#include <map>
#include <memory>
#include <string>

#include "platform/win/winuser.h"

namespace {

struct WindowClass {
  WNDPROC proc = nullptr;
};

struct Window {
  std::string className;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  WNDPROC proc = nullptr;
};

struct UserState {
  std::map<std::string, WindowClass> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::uintptr_t nextHandle = 0x10000;
};

UserState& User() {
  static UserState state;
  return state;
}

Window* Find(HWND hwnd) {
  auto it = User().windows.find(hwnd);
  return it == User().windows.end() ? nullptr : it->second.get();
}

}  // namespace

WORD WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr) return 0;
  auto [it, inserted] = User().classes.emplace(wndClass->lpszClassName, WindowClass{});
  if (!inserted) return 0;
  it->second.proc = wndClass->lpfnWndProc;
  return static_cast<WORD>(User().classes.size());
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int,
                            int, int, int, HWND parent, HMENU, HINSTANCE, LPVOID) {
  if (className == nullptr) return nullptr;
  auto cls = User().classes.find(className);
  if (cls == User().classes.end()) return nullptr;
  auto window = std::make_unique<Window>();
  window->className = className;
  window->text = windowName ? windowName : "";
  window->style = style;
  window->exStyle = exStyle;
  window->parent = parent;
  window->proc = cls->second.proc;
  HWND hwnd = reinterpret_cast<HWND>(User().nextHandle);
  User().nextHandle += 4;
  User().windows.emplace(hwnd, std::move(window));
  SendMessageA(hwnd, WM_CREATE, 0, 0);
  return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  if (Find(hwnd) == nullptr) return FALSE;
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  User().windows.erase(hwnd);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = Find(hwnd);
  if (window == nullptr || window->proc == nullptr) return 0;
  return window->proc(hwnd, message, wParam, lParam);
}

LRESULT WINAPI DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }
