// SPDX-License-Identifier: MIT
// Keyboard focus and activation. One top-level window is active; the focus is
// that window or one of its descendants, or nowhere. A top-level window keeps
// the focus it had when it was last active and gets it back when activated
// again; the root of an owner chain remembers which of its windows was active
// last.
#include <algorithm>

#include "platform/win/user/remote_windows.h"
#include "platform/win/user/user_state.h"

namespace win::user {

namespace {

bool IsSelfOrDescendant(HWND top, HWND hwnd) { return hwnd == top || IsChild(top, hwnd); }

bool EnabledUpToTop(HWND hwnd) {
  for (Window* w = Find(hwnd); w != nullptr; w = IsTopLevel(*w) ? nullptr : Find(w->parent)) {
    if (w->style & WS_DISABLED) return false;
  }
  return Find(hwnd) != nullptr;
}

void MoveFocus(HWND to) {
  UserState& s = State();
  HWND old = s.focus;
  if (old == to) return;
  s.focus = to;
  if (Window* top = Find(TopLevelOf(to))) top->lastFocus = to;
  if (old != nullptr && Find(old) != nullptr) {
    Notify(old, WindowChange::Focus);
    SendMessageA(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  }
  if (to != nullptr && s.focus == to) {
    Notify(to, WindowChange::Focus);
    SendMessageA(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
}

HWND RootOwner(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w != nullptr && w->owner != nullptr && Find(w->owner) != nullptr) w = Find(w->owner);
  return w ? w->hwnd : nullptr;
}

}  // namespace

void ActivateWindow(HWND hwnd) {
  UserState& s = State();
  hwnd = TopLevelOf(hwnd);
  if (hwnd == nullptr || hwnd == s.active) return;
  HWND old = s.active;
  if (Window* o = Find(old); o != nullptr && IsSelfOrDescendant(old, s.focus)) o->lastFocus = s.focus;
  s.active = hwnd;
  auto& order = s.topLevels;
  order.erase(std::remove(order.begin(), order.end(), hwnd), order.end());
  order.insert(order.begin(), hwnd);
  if (Window* root = Find(RootOwner(hwnd))) root->lastActivePopup = hwnd;
  if (old != nullptr && Find(old) != nullptr) SendMessageA(old, WM_ACTIVATE, WA_INACTIVE, 0);
  SendMessageA(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  Window* w = Find(hwnd);
  if (w == nullptr || s.active != hwnd) return;
  HWND target = w->lastFocus;
  if (!IsSelfOrDescendant(hwnd, target) || !EnabledUpToTop(target)) target = hwnd;
  MoveFocus(target);
  Notify(hwnd, WindowChange::Raised);
}

void TakeActivationToken(const char* token) { CurrentDisplayDriver().TakeActivationToken(token); }

void DropFocusAndActivation(HWND dying) {
  UserState& s = State();
  if (s.focus != nullptr && IsSelfOrDescendant(dying, s.focus)) MoveFocus(nullptr);
  if (s.active != dying) return;
  s.active = nullptr;
  // The owner takes over, as it does when a dialog or a message box closes;
  // without one, the window that was active before.
  Window* w = Find(dying);
  HWND next = w ? w->owner : nullptr;
  auto usable = [dying](HWND h) {
    Window* c = Find(h);
    return c != nullptr && h != dying && !c->destroying && IsWindowVisible(h) && IsWindowEnabled(h);
  };
  if (!usable(next)) {
    next = nullptr;
    for (HWND h : s.topLevels) {
      if (usable(h)) {
        next = h;
        break;
      }
    }
  }
  if (next != nullptr) ActivateWindow(next);
}

}  // namespace win::user

using namespace win::user;

HWND WINAPI GetFocus() { return State().focus; }

HWND WINAPI SetFocus(HWND hwnd) {
  UserState& s = State();
  HWND old = s.focus;
  if (hwnd == nullptr) {
    MoveFocus(nullptr);
    return old;
  }
  if (!EnabledUpToTop(hwnd)) return nullptr;
  if (TopLevelOf(hwnd) != s.active) ActivateWindow(hwnd);
  MoveFocus(hwnd);
  return old;
}

HWND WINAPI GetActiveWindow() { return State().active; }

HWND WINAPI SetActiveWindow(HWND hwnd) {
  HWND old = State().active;
  Window* w = Find(hwnd);
  if (w == nullptr || !IsTopLevel(*w)) return nullptr;
  ActivateWindow(hwnd);
  return old;
}

HWND WINAPI GetForegroundWindow() { return State().active; }

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
  if (IsRemoteWindow(hwnd)) return RemoteSetForegroundWindow(hwnd);
  Window* w = Find(hwnd);
  if (w == nullptr || !IsTopLevel(*w)) return FALSE;
  ActivateWindow(hwnd);
  Notify(hwnd, win::WindowChange::Raised);
  return TRUE;
}

HWND WINAPI GetLastActivePopup(HWND hwnd) {
  if (IsRemoteWindow(hwnd)) return RemoteGetLastActivePopup(hwnd);
  Window* w = Find(hwnd);
  if (w == nullptr) return nullptr;
  HWND popup = w->lastActivePopup;
  Window* p = Find(popup);
  if (p == nullptr || p->destroying || !(p->style & WS_VISIBLE)) return hwnd;
  return popup;
}
