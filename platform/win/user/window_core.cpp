// SPDX-License-Identifier: MIT
// Window records: classes, creation and destruction, relations, text, style,
// enabled and shown state, geometry, and the default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/win/kernel.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/user_state.h"

namespace win::user {

UserState& State() {
  static UserState state;
  static bool classesReady = false;
  if (!classesReady) {
    classesReady = true;
    RegisterBuiltinClasses();
  }
  return state;
}

Window* Find(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  auto& windows = State().windows;
  auto it = windows.find(hwnd);
  return it == windows.end() ? nullptr : it->second.get();
}

bool IsTopLevel(const Window& w) { return (w.style & WS_CHILD) == 0 || w.parent == nullptr; }

HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w != nullptr && !IsTopLevel(*w)) w = Find(w->parent);
  return w ? w->hwnd : nullptr;
}

bool AcceptsInput(HWND hwnd) {
  for (Window* w = Find(hwnd); w != nullptr; w = IsTopLevel(*w) ? nullptr : Find(w->parent)) {
    if ((w->style & WS_DISABLED) || !(w->style & WS_VISIBLE)) return false;
  }
  return Find(hwnd) != nullptr;
}

void Notify(HWND hwnd, WindowChange change) {
  if (Find(hwnd) != nullptr) CurrentDisplayDriver().WindowChanged(hwnd, change);
}

void StoreText(HWND hwnd, const std::string& text) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  w->text = text;
  Notify(hwnd, WindowChange::Text);
}

void NotifyParent(HWND control, WORD code) {
  Window* w = Find(control);
  if (w == nullptr || IsTopLevel(*w)) return;
  SendMessageA(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

int CopyText(const std::string& text, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  // Back off to the start of a UTF-8 character so that none is split.
  if (n < text.size()) {
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

int IdFromResourceName(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return static_cast<int>(reinterpret_cast<ULONG_PTR>(name));
  if (name[0] != '#' || name[1] == '\0') return -1;
  int id = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9' || id > 0xFFFF) return -1;
    id = id * 10 + (*p - '0');
  }
  return id;
}

namespace {

void RemoveFrom(std::vector<HWND>& list, HWND hwnd) {
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

void DestroyTree(HWND hwnd) {
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) {
    if (Window* c = Find(child); c != nullptr && !c->destroying) {
      c->destroying = true;
      DestroyTree(child);
    }
  }
  SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  w = Find(hwnd);
  if (w == nullptr) return;
  CurrentDisplayDriver().WindowDestroyed(hwnd);
  UserState& s = State();
  if (Window* p = Find(w->parent)) RemoveFrom(p->children, hwnd);
  RemoveFrom(s.topLevels, hwnd);
  if (w->systemMenu) DestroyMenuHandle(w->systemMenu);
  s.inputContexts.erase(w->inputContext);
  // Messages still queued for it go nowhere, as on Windows.
  std::erase_if(s.queue, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
  s.windows.erase(hwnd);
}

}  // namespace

}  // namespace win::user

using namespace win::user;

WORD WINAPI RegisterClassA(const WNDCLASSA* wndClass) {
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto [it, inserted] = State().classes.emplace(wndClass->lpszClassName, WindowClass{});
  if (!inserted) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  it->second.proc = wndClass->lpfnWndProc;
  it->second.instance = wndClass->hInstance;
  it->second.background = wndClass->hbrBackground;
  return static_cast<WORD>(State().classes.size());
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR className, int maxCount) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  return CopyText(w->className, className, maxCount);
}

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  UserState& s = State();
  if (className == nullptr) return nullptr;
  auto cls = s.classes.find(className);
  if (cls == s.classes.end()) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if ((style & WS_CHILD) && Find(parent) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto window = std::make_unique<Window>();
  HWND hwnd = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 4;
  window->hwnd = hwnd;
  window->className = cls->first;
  window->text = windowName ? windowName : "";
  window->style = style & ~WS_VISIBLE;
  window->exStyle = exStyle;
  window->proc = cls->second.proc;
  window->instance = instance;
  window->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (style & WS_CHILD) {
    window->parent = parent;
    window->id = static_cast<int>(reinterpret_cast<INT_PTR>(menu));
    window->uiState = Find(parent)->uiState;
  } else {
    window->owner = TopLevelOf(parent);
  }
  window->inputContext = reinterpret_cast<HIMC>(s.nextInputContext);
  s.nextInputContext += 4;
  s.inputContexts[window->inputContext] = InputContext{};
  s.windows.emplace(hwnd, std::move(window));
  if (style & WS_CHILD) {
    Find(parent)->children.push_back(hwnd);
  } else {
    s.topLevels.push_back(hwnd);
    // From its first top-level window on, the process can be found by others
    // (a second copy of a program looks for the first one's window).
    AnswerPeers({&FindLocalWindow, &GetLastActivePopup, &IsIconic, &ShowWindow,
                 &SetForegroundWindow, &TakeActivationToken});
  }

  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style),
                   windowName, className, exStyle};
  CBT_CREATEWNDA cbt{&cs, nullptr};
  auto hooks = s.cbtHooks;
  for (auto& [hook, proc] : hooks) {
    proc(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt));
  }
  win::CurrentDisplayDriver().WindowCreated(hwnd);
  if (SendMessageA(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  if (Find(hwnd) == nullptr) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows go first.
  std::vector<HWND> owned;
  for (auto& [h, other] : State().windows) {
    if (other->owner == hwnd && !other->destroying) owned.push_back(h);
  }
  for (HWND h : owned) DestroyWindow(h);
  if (w->style & WS_VISIBLE) {
    w->style &= ~WS_VISIBLE;
    Notify(hwnd, win::WindowChange::Visibility);
  }
  DropFocusAndActivation(hwnd);
  DestroyTree(hwnd);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) { return Find(hwnd) != nullptr; }

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
  Window* w = Find(hwnd);
  while (w != nullptr && !IsTopLevel(*w)) {
    if (w->parent == parent) return TRUE;
    w = Find(w->parent);
  }
  return FALSE;
}

LONG_PTR WINAPI GetWindowLongPtrA(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(IsTopLevel(*w) ? w->owner : w->parent);
    case GWLP_ID: return w->id;
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA: return w->userData;
    case DWLP_MSGRESULT: return w->dialog ? w->dialog->msgResult : 0;
    case DWLP_DLGPROC: return w->dialog ? reinterpret_cast<LONG_PTR>(w->dialog->proc) : 0;
    case DWLP_USER: return w->dialog ? w->dialog->user : 0;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (w == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LONG_PTR old = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_ID: w->id = static_cast<int>(value); break;
    case GWLP_USERDATA: w->userData = value; break;
    case GWL_STYLE:
      // Visibility and enabled state change through their own calls.
      w->style = (static_cast<DWORD>(value) & ~(WS_VISIBLE | WS_DISABLED)) |
                 (w->style & (WS_VISIBLE | WS_DISABLED));
      Notify(hwnd, win::WindowChange::Style);
      break;
    case GWL_EXSTYLE:
      w->exStyle = static_cast<DWORD>(value);
      Notify(hwnd, win::WindowChange::Style);
      break;
    case DWLP_MSGRESULT: if (w->dialog) w->dialog->msgResult = value; break;
    case DWLP_DLGPROC: if (w->dialog) w->dialog->proc = reinterpret_cast<DLGPROC>(value); break;
    case DWLP_USER: if (w->dialog) w->dialog->user = value; break;
    default: return 0;
  }
  return old;
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                               LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

HWND WINAPI GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  return IsTopLevel(*w) ? w->owner : w->parent;
}

HWND WINAPI GetWindow(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  if (relation == GW_OWNER) return IsTopLevel(*w) ? w->owner : nullptr;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  const std::vector<HWND>& siblings =
      IsTopLevel(*w) ? State().topLevels : Find(w->parent)->children;
  auto at = std::find(siblings.begin(), siblings.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    case GW_HWNDNEXT: return (at + 1 < siblings.end()) ? *(at + 1) : nullptr;
    case GW_HWNDPREV: return at > siblings.begin() ? *(at - 1) : nullptr;
    default: return nullptr;
  }
}

HWND WINAPI GetDlgItem(HWND dialog, int id) {
  if (IsRemoteWindow(dialog) && RemoteReading().getDlgItem) return RemoteReading().getDlgItem(dialog, id);
  Window* w = Find(dialog);
  if (w == nullptr) return nullptr;
  for (HWND child : w->children) {
    if (Find(child)->id == id) return child;
  }
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return (w == nullptr || IsTopLevel(*w)) ? 0 : w->id;
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR text, int maxCount) {
  if (text != nullptr && maxCount > 0) text[0] = '\0';
  return static_cast<int>(
      SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::max(maxCount, 0)),
                   reinterpret_cast<LPARAM>(text)));
}

int WINAPI GetWindowTextLengthA(HWND hwnd) {
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return static_cast<BOOL>(SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  return SetWindowTextA(GetDlgItem(dialog, id), text);
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int maxCount) {
  return static_cast<UINT>(GetWindowTextA(GetDlgItem(dialog, id), text, maxCount));
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // A disabled window cannot keep the keyboard focus.
    if (State().focus == hwnd) SetFocus(nullptr);
  }
  Notify(hwnd, win::WindowChange::Enabled);
  SendMessageA(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
  if (IsRemoteWindow(hwnd) && RemoteReading().isWindowEnabled) return RemoteReading().isWindowEnabled(hwnd);
  Window* w = Find(hwnd);
  return (w != nullptr && !(w->style & WS_DISABLED)) ? TRUE : FALSE;
}

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
  if (IsRemoteWindow(hwnd)) return RemoteShowWindow(hwnd, command);
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  DWORD before = w->style;
  bool activate = false;
  switch (command) {
    case SW_HIDE: w->style &= ~WS_VISIBLE; break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: w->style |= WS_VISIBLE | WS_MINIMIZE; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWMAXIMIZED:
      w->style = (w->style | WS_VISIBLE) & ~WS_MINIMIZE;
      activate = true;
      break;
    case SW_SHOW: w->style |= WS_VISIBLE; activate = true; break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: w->style = (w->style | WS_VISIBLE) & ~WS_MINIMIZE; break;
    default: return wasVisible;
  }
  if (w->style != before) {
    if (w->style & WS_VISIBLE) w->invalid = true;
    SendMessageA(hwnd, WM_SHOWWINDOW, (w->style & WS_VISIBLE) ? TRUE : FALSE, 0);
    Notify(hwnd, win::WindowChange::Visibility);
  }
  w = Find(hwnd);
  if (w == nullptr) return wasVisible;
  if (IsTopLevel(*w)) {
    if (!(w->style & WS_VISIBLE) && State().active == hwnd) {
      DropFocusAndActivation(hwnd);
    } else if (activate) {
      ActivateWindow(hwnd);
    }
  }
  return wasVisible;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
  if (IsRemoteWindow(hwnd) && RemoteReading().isWindowVisible) return RemoteReading().isWindowVisible(hwnd);
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  for (; w != nullptr; w = IsTopLevel(*w) ? nullptr : Find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
  }
  return TRUE;
}

BOOL WINAPI IsIconic(HWND hwnd) {
  if (IsRemoteWindow(hwnd)) return RemoteIsIconic(hwnd);
  Window* w = Find(hwnd);
  return (w != nullptr && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
  if (IsRemoteWindow(hwnd) && RemoteReading().getWindowRect) return RemoteReading().getWindowRect(hwnd, rect);
  Window* w = Find(hwnd);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->rect;
  // Children are placed in their parent's client area; add the parents' origins.
  for (Window* p = IsTopLevel(*w) ? nullptr : Find(w->parent); p != nullptr;
       p = IsTopLevel(*p) ? nullptr : Find(p->parent)) {
    rect->left += p->rect.left;
    rect->right += p->rect.left;
    rect->top += p->rect.top;
    rect->bottom += p->rect.top;
  }
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
  RECT window{};
  if (point == nullptr || !GetWindowRect(hwnd, &window)) return FALSE;
  // Client areas start at the window's corner: frames are the display's.
  point->x += window.left;
  point->y += window.top;
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (repaint) w->invalid = true;
  Notify(hwnd, win::WindowChange::Geometry);
  SendMessageA(hwnd, WM_SIZE, 0, MAKELPARAM(std::max(width, 0), std::max(height, 0)));
  return TRUE;
}

HWND WINAPI win::user::FindLocalWindow(LPCSTR className, LPCSTR windowName) {
  for (HWND hwnd : State().topLevels) {
    Window* w = Find(hwnd);
    if (w == nullptr || w->destroying) continue;
    if (className != nullptr && !IS_INTRESOURCE(className) && w->className != className) continue;
    if (windowName != nullptr && w->text != windowName) continue;
    return hwnd;
  }
  return nullptr;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
  // The process's own windows come first, as they are the cheapest to ask.
  if (HWND local = FindLocalWindow(className, windowName)) return local;
  return FindRemoteWindow(className, windowName);
}

LRESULT WINAPI SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // GetWindowTextA and GetWindowTextLengthA reach another process's window
  // here, where a build reads other processes' windows.
  if (IsRemoteWindow(hwnd) && RemoteReading().sendMessage) {
    return RemoteReading().sendMessage(hwnd, message, wParam, lParam);
  }
  Window* window = Find(hwnd);
  if (window == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (window->proc == nullptr) return 0;
  return window->proc(hwnd, message, wParam, lParam);
}

LRESULT WINAPI DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (w == nullptr) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_SETTEXT:
      StoreText(hwnd, lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
      return TRUE;
    case WM_GETTEXT:
      return CopyText(w->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_SETICON: {
      HICON& slot = wParam == ICON_BIG ? w->bigIcon : w->smallIcon;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      Notify(hwnd, win::WindowChange::Content);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->bigIcon : w->smallIcon);
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessageA(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;  // moving, sizing and the menu itself are the display's
      }
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (HIWORD(lParam) & KF_ALTDOWN)) {
        PostMessageA(TopLevelOf(hwnd), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      // Alt shows every keyboard cue of the window.
      if (wParam == VK_MENU) {
        SendMessageA(hwnd, WM_CHANGEUISTATE,
                     MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
      }
      return 0;
    case WM_RBUTTONUP: {
      // The context menu is asked for where the button came up, in screen coordinates.
      POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &at);
      SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(at.x, at.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      // A child that has no menu of its own leaves the question to its parent.
      if (!IsTopLevel(*w)) return SendMessageA(w->parent, message, wParam, lParam);
      return 0;
    case WM_CHANGEUISTATE:
    case WM_UPDATEUISTATE:
    case WM_QUERYUISTATE: return DefaultUiStateMessage(hwnd, message, wParam);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      HDC hdc = reinterpret_cast<HDC>(wParam);
      bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
      int back = field ? COLOR_WINDOW : COLOR_BTNFACE;
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(hdc, GetSysColor(back));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(back));
    }
    case WM_GETFONT: {
      Window* top = Find(TopLevelOf(hwnd));
      return (top && top->dialog) ? reinterpret_cast<LRESULT>(top->dialog->font) : 0;
    }
    default: return 0;
  }
}

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (idHook != WH_CBT || proc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  UserState& s = State();
  HHOOK hook = reinterpret_cast<HHOOK>(s.nextHandle);
  s.nextHandle += 4;
  s.cbtHooks.insert(s.cbtHooks.begin(), {hook, proc});
  return hook;
}
