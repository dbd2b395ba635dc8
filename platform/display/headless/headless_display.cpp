// SPDX-License-Identifier: MIT
#include "platform/display/headless/headless_display.h"

#include <poll.h>

#include <cstdio>
#include <deque>
#include <map>
#include <optional>
#include <utility>

namespace display::headless {
namespace {

class HeadlessDisplay : public win::DisplayDriver {
 public:
  std::deque<Action> script;
  std::function<void()> stallHandler;
  std::size_t stalls = 0;
  std::vector<ShownMessageBox> boxes;
  std::map<HWND, win::PaintRecord> paints;
  struct Screen {
    SIZE size;
    RECT workArea;
  };
  std::optional<Screen> screen;  // the default one when unset
  std::vector<win::ShownMenu> menus;
  std::optional<std::string> clipboard;
  std::size_t beeps = 0;

  void WindowCreated(HWND) override {}
  void WindowDestroyed(HWND hwnd) override { paints.erase(hwnd); }
  void WindowChanged(HWND, win::WindowChange) override {}
  void MessageBoxShown(HWND box, const win::MessageBoxInfo& info) override {
    boxes.push_back(ShownMessageBox{box, info});
  }
  void Painted(HWND hwnd, const win::PaintRecord& paint) override { paints[hwnd] = paint; }

  // Fixed metrics, so that layouts are the same on every machine.
  win::FontMetrics MeasureFont(const char*, int pointSize, int) override {
    int points = pointSize > 0 ? pointSize : 8;
    return win::FontMetrics{(points * 3 + 2) / 4 + 1, (points * 13 + 4) / 8};
  }

  void ShowPopupMenu(const win::ShownMenu& menu) override { menus.push_back(menu); }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  bool ClipboardText(std::string* text) override {
    if (!clipboard) return false;
    *text = *clipboard;
    return true;
  }
  void Beep() override { ++beeps; }

  SIZE ScreenSize() override { return screen ? screen->size : DisplayDriver::ScreenSize(); }
  RECT WorkArea() override { return screen ? screen->workArea : DisplayDriver::WorkArea(); }

  win::WaitResult WaitForInput(devices::TimePoint deadline, int fd) override {
    if (!script.empty()) {
      // Taken off before it runs: the action may open a nested loop that waits again.
      Action action = std::move(script.front());
      script.pop_front();
      if (action) action();
      return win::WaitResult::Woken;
    }
    if (fd >= 0) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 0) > 0) return win::WaitResult::Woken;
    }
    if (deadline != devices::TimePoint::max()) {
      devices::SleepUntil(deadline);
      return win::WaitResult::Woken;
    }
    ++stalls;
    if (stallHandler) stallHandler();
    return win::WaitResult::NothingCanCome;
  }
};

HeadlessDisplay& Display() {
  static HeadlessDisplay display;
  return display;
}

void DefaultStall() {
  std::fprintf(stderr,
               "headless display: a message loop waits for input that cannot come (no scripted "
               "action, no device activity, no clock event); ending the loops\n");
}

void PostKey(UINT message, UINT virtualKey, bool alt, bool released) {
  if (alt) message = message == WM_KEYDOWN ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  win::PostKeyInput(message, virtualKey, win::MakeKeyData(1, 0, false, alt, released, released));
}

}  // namespace

void Install() {
  HeadlessDisplay& d = Display();
  d.script.clear();
  d.stallHandler = DefaultStall;
  d.stalls = 0;
  d.boxes.clear();
  d.paints.clear();
  d.screen.reset();
  d.menus.clear();
  d.clipboard.reset();
  d.beeps = 0;
  win::SetDisplayDriver(&d);
}

void SetScreen(SIZE size, RECT workArea) { Display().screen = HeadlessDisplay::Screen{size, workArea}; }

void OnNextWait(Action action) { Display().script.push_back(std::move(action)); }

std::size_t PendingActions() { return Display().script.size(); }

void SetStallHandler(std::function<void()> handler) { Display().stallHandler = std::move(handler); }

std::size_t StallCount() { return Display().stalls; }

const std::vector<ShownMessageBox>& MessageBoxesShown() { return Display().boxes; }

win::PaintRecord LastPaint(HWND hwnd) {
  auto it = Display().paints.find(hwnd);
  return it == Display().paints.end() ? win::PaintRecord{} : it->second;
}

const std::vector<win::ShownMenu>& MenusShown() { return Display().menus; }

void ChooseMenuItem(UINT id) {
  if (!Display().menus.empty()) win::PostMenuCommand(Display().menus.back().owner, id);
}

void SetClipboard(std::optional<std::string> text) { Display().clipboard = std::move(text); }

std::optional<std::string> Clipboard() { return Display().clipboard; }

std::size_t BeepCount() { return Display().beeps; }

void KeyDown(UINT virtualKey, bool alt) { PostKey(WM_KEYDOWN, virtualKey, alt, false); }

void KeyUp(UINT virtualKey, bool alt) { PostKey(WM_KEYUP, virtualKey, alt, true); }

void PressKey(UINT virtualKey, bool alt) {
  KeyDown(virtualKey, alt);
  KeyUp(virtualKey, alt);
}

void ClickInActiveWindow(int id) { win::PostClick(GetDlgItem(GetActiveWindow(), id)); }

}  // namespace display::headless
