// SPDX-License-Identifier: MIT
// The message queue: posted messages, the quit message, paint requests, and
// the wait for input, during which device notices are delivered and the
// display driver feeds the user's input.
#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/win/device_notice_pump.h"
#include "platform/win/kernel.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

// The display driver's wait watches one descriptor, while the queue has two
// sources besides the user's input: device notices and other processes'
// window requests. This gathers them into an epoll descriptor that is
// readable while any of them is.
class InputWatch {
 public:
  ~InputWatch() {
    if (epoll_ >= 0) close(epoll_);
  }

  // The descriptor to wait on for `fds` (entries of -1 are left out); -1 when
  // there is none to watch.
  int Gather(std::initializer_list<int> fds) {
    std::vector<int> wanted;
    for (int fd : fds) {
      if (fd >= 0) wanted.push_back(fd);
    }
    if (epoll_ < 0) epoll_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_ < 0) return wanted.empty() ? -1 : wanted.front();
    for (int fd : watched_) {
      if (std::find(wanted.begin(), wanted.end(), fd) == wanted.end()) {
        epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
      }
    }
    // Added on every wait: a descriptor closed since the last one has left the
    // set by itself, and its number may name another file now (EEXIST when
    // nothing changed).
    for (int fd : wanted) {
      epoll_event event{};
      event.events = EPOLLIN;
      event.data.fd = fd;
      epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    }
    watched_ = wanted;
    return wanted.empty() ? -1 : epoll_;
  }

 private:
  int epoll_ = -1;
  std::vector<int> watched_;
};

int InputFd() {
  static InputWatch watch;
  return watch.Gather({win::DeviceNoticeFd(), PeerRequestFd()});
}

// What arrived from outside the queue: device notices for the registered
// windows, and other processes' requests about this process's windows.
void TakeOutsideInput() {
  win::DeliverDeviceNotices();
  ServePeerRequests();
}

bool InFilter(const MSG& m, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (hwnd != nullptr && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
  if (filterMin == 0 && filterMax == 0) return true;
  return m.message >= filterMin && m.message <= filterMax;
}

// A key message from the keyboard as it is taken: for the focus window, or,
// with none, for the active window as the system-key form. False when there
// is no window for it; the key is then lost.
bool ToFocus(MSG* m) {
  if (m->hwnd != kKeyboardFocus) return true;
  m->hwnd = GetFocus();
  if (m->hwnd == nullptr) {
    m->hwnd = GetActiveWindow();
    if (m->message == WM_KEYDOWN) m->message = WM_SYSKEYDOWN;
    if (m->message == WM_KEYUP) m->message = WM_SYSKEYUP;
  }
  return m->hwnd != nullptr;
}

void TrackKeyState(const MSG& m) {
  bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool up = m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
  if (!down && !up) return;
  State().keyDown[m.wParam & 0xFF] = down ? 1 : 0;
}

HWND WindowToPaint(HWND filter) {
  for (auto& [hwnd, w] : State().windows) {
    if (w->invalid && !w->destroying && (filter == nullptr || filter == hwnd || IsChild(filter, hwnd)) &&
        IsWindowVisible(hwnd)) {
      return hwnd;
    }
  }
  return nullptr;
}

bool QueueHasWork() {
  UserState& s = State();
  return !s.queue.empty() || s.quitPosted || WindowToPaint(nullptr) != nullptr;
}

// The character a key makes on a plain (US) layout; 0 for none.
char CharacterOf(WPARAM vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  if (control) return 0;
  if (vk >= '0' && vk <= '9') return shift ? 0 : static_cast<char>(vk);
  if (vk >= 'A' && vk <= 'Z') return static_cast<char>(shift ? vk : vk - 'A' + 'a');
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + (vk - VK_NUMPAD0));
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

}  // namespace
}  // namespace win::user

using namespace win::user;

BOOL WINAPI PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd != nullptr && Find(hwnd) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  State().queue.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
  return TRUE;
}

void WINAPI PostQuitMessage(int exitCode) {
  UserState& s = State();
  s.quitPosted = true;
  s.quitCode = exitCode;
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
  if (msg == nullptr) return FALSE;
  UserState& s = State();
  bool remove = (removeMsg & PM_REMOVE) != 0;
  for (auto at = s.queue.begin(); at != s.queue.end();) {
    MSG m = *at;
    if (!ToFocus(&m)) {
      at = s.queue.erase(at);
      continue;
    }
    if (!InFilter(m, hwnd, filterMin, filterMax)) {
      ++at;
      continue;
    }
    *msg = m;
    if (remove) {
      s.queue.erase(at);
      TrackKeyState(*msg);
    }
    return TRUE;
  }
  if (s.quitPosted) {
    *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, 0, POINT{0, 0}};
    if (remove) s.quitPosted = false;
    return TRUE;
  }
  if (filterMin == 0 && filterMax == 0 ? true : (WM_PAINT >= filterMin && WM_PAINT <= filterMax)) {
    if (HWND paint = WindowToPaint(hwnd)) {
      *msg = MSG{paint, WM_PAINT, 0, 0, 0, POINT{0, 0}};
      // Taken once: a handler that does not paint is not asked again and again.
      if (remove) Find(paint)->invalid = false;
      return TRUE;
    }
  }
  return FALSE;
}

BOOL WINAPI WaitMessage() {
  TakeOutsideInput();
  devices::RunDue();
  if (QueueHasWork()) return TRUE;
  // A caller of the window search who has connected but not yet sent is let
  // go after a while, so the wait ends by then too.
  devices::TimePoint deadline = std::min(devices::NextDue(), PeerRequestDeadline());
  win::WaitResult result = win::CurrentDisplayDriver().WaitForInput(deadline, InputFd());
  devices::RunDue();
  TakeOutsideInput();
  if (result == win::WaitResult::NothingCanCome && !QueueHasWork()) {
    // Waiting would never end: every message loop ends instead.
    PostQuitMessage(-1);
  }
  return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr) return FALSE;
  for (;;) {
    TakeOutsideInput();
    if (PeekMessageA(msg, hwnd, filterMin, filterMax, PM_REMOVE)) {
      return msg->message == WM_QUIT ? FALSE : TRUE;
    }
    WaitMessage();
  }
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (msg == nullptr || msg->message != WM_KEYDOWN) return FALSE;
  char ch = CharacterOf(msg->wParam);
  if (ch == 0) return FALSE;
  // The character comes next, before anything queued later.
  State().queue.push_front(
      MSG{msg->hwnd, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(ch)), msg->lParam, 0,
          POINT{0, 0}});
  return TRUE;
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

SHORT WINAPI GetKeyState(int virtualKey) {
  const BYTE* down = State().keyDown;
  bool pressed = down[virtualKey & 0xFF] != 0;
  switch (virtualKey) {
    case VK_SHIFT: pressed = pressed || down[VK_LSHIFT] || down[VK_RSHIFT]; break;
    case VK_CONTROL: pressed = pressed || down[VK_LCONTROL] || down[VK_RCONTROL]; break;
    case VK_MENU: pressed = pressed || down[VK_LMENU] || down[VK_RMENU]; break;
    default: break;
  }
  return pressed ? static_cast<SHORT>(0x8000) : 0;
}
