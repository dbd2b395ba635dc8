// SPDX-License-Identifier: MIT
// The display driver in use, and the input a driver feeds back.
#include <cstdio>

#include "platform/win/user/user_state.h"

namespace win {
namespace {

// Shows nothing. A wait that nothing can end is reported, not slept through.
class NullDisplay : public DisplayDriver {
 public:
  void WindowCreated(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void WindowChanged(HWND, WindowChange) override {}
  void MessageBoxShown(HWND, const MessageBoxInfo&) override {}
  void Painted(HWND, const PaintRecord&) override {}
  FontMetrics MeasureFont(const char*, int pointSize, int) override {
    return FontMetrics{pointSize > 0 ? pointSize * 2 / 3 + 1 : 6, pointSize > 0 ? pointSize * 3 / 2 + 1 : 13};
  }
  WaitResult WaitForInput(devices::TimePoint deadline, int) override {
    if (deadline != devices::TimePoint::max()) {
      devices::SleepUntil(deadline);
      return WaitResult::Woken;
    }
    std::fprintf(stderr, "window system: no display driver, and nothing can end this wait\n");
    return WaitResult::NothingCanCome;
  }
};

DisplayDriver*& Installed() {
  static DisplayDriver* driver = nullptr;
  return driver;
}

}  // namespace

std::vector<int> DisplayDriver::TextEdges(const LOGFONTA& font, const std::string& text) {
  int pixels = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
  int points = pixels > 0 ? (pixels * 72 + 48) / 96 : 8;
  int average = MeasureFont(font.lfFaceName, points, font.lfWeight).averageCharWidth;
  std::vector<int> edges(text.size() + 1, 0);
  int x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && i > 0) x += average;
    edges[i] = x;
  }
  if (!text.empty()) edges[text.size()] = x + average;
  return edges;
}

void SetDisplayDriver(DisplayDriver* driver) {
  Installed() = driver;
  if (driver == nullptr) {
    devices::SetBlocker(nullptr);
  } else {
    devices::SetBlocker([](devices::TimePoint until, devices::WaitFd fd) {
      return CurrentDisplayDriver().BlockUntil(until, fd);
    });
  }
}

DisplayDriver& CurrentDisplayDriver() {
  static NullDisplay nullDisplay;
  DisplayDriver* driver = Installed();
  return driver ? *driver : nullDisplay;
}

LPARAM MakeKeyData(UINT repeatCount, UINT scanCode, bool extended, bool altDown, bool wasDown,
                   bool released) {
  DWORD data = (repeatCount & 0xFFFF) | ((scanCode & 0xFF) << 16);
  if (extended) data |= 1u << 24;
  if (altDown) data |= 1u << 29;
  if (wasDown) data |= 1u << 30;
  if (released) data |= 1u << 31;
  return static_cast<LPARAM>(data);
}

void PostKeyInput(UINT message, WPARAM virtualKey, LPARAM keyData) {
  user::State().lastInputFromKeyboard = true;
  user::State().queue.push_back(
      MSG{user::kKeyboardFocus, message, virtualKey, keyData, 0, POINT{0, 0}});
}

void PostClick(HWND hwnd) {
  if (!user::AcceptsInput(hwnd)) return;
  user::State().lastInputFromKeyboard = false;
  PostMessageA(hwnd, WM_LBUTTONDOWN, 0, 0);
  PostMessageA(hwnd, WM_LBUTTONUP, 0, 0);
}

void PostListItemClick(HWND list, int item) {
  if (!user::AcceptsInput(list)) return;
  user::State().lastInputFromKeyboard = false;
  PostMessageA(list, user::kListItemClick, static_cast<WPARAM>(item), 0);
}

void PostSysCommand(HWND hwnd, UINT command) {
  if (!user::AcceptsInput(hwnd)) return;
  PostMessageA(hwnd, WM_SYSCOMMAND, command, 0);
}

void PostMouseInput(HWND hwnd, UINT message, WPARAM keys, int x, int y) {
  bool press =
      message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDOWN;
  if (press ? !user::AcceptsInput(hwnd) : user::Find(hwnd) == nullptr) return;
  PostMessageA(hwnd, message, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

void PostMenuCommand(HWND owner, UINT id) {
  if (user::Find(owner) == nullptr) return;
  PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void WindowMovedByUser(HWND hwnd, int x, int y) {
  user::Window* w = user::Find(hwnd);
  if (w == nullptr || !user::IsTopLevel(*w)) return;
  w->rect = RECT{x, y, x + (w->rect.right - w->rect.left), y + (w->rect.bottom - w->rect.top)};
}

}  // namespace win
