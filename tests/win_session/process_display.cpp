// SPDX-License-Identifier: MIT
#include "tests/win_session/process_display.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <utility>

#include "platform/display/headless/headless_display.h"
#include "platform/win/display_driver.h"
#include "platform/win/user/remote_windows.h"

namespace sessiontest {
namespace {

class ProcessDisplay : public win::DisplayDriver {
 public:
  ProcessDisplay(win::DisplayDriver& inner, CommandHandler onCommand)
      : inner_(inner), onCommand_(std::move(onCommand)) {}

  void WindowCreated(HWND hwnd) override { inner_.WindowCreated(hwnd); }
  void WindowDestroyed(HWND hwnd) override { inner_.WindowDestroyed(hwnd); }
  void MessageBoxShown(HWND box, const win::MessageBoxInfo& info) override {
    inner_.MessageBoxShown(box, info);
  }
  void Painted(HWND hwnd, const win::PaintRecord& paint) override { inner_.Painted(hwnd, paint); }
  win::FontMetrics MeasureFont(const char* face, int pointSize, int weight) override {
    return inner_.MeasureFont(face, pointSize, weight);
  }
  void TakeActivationToken(const std::string& token) override {
    inner_.TakeActivationToken(token);
    std::printf("token %s\n", token.c_str());
    std::fflush(stdout);
  }

  void WindowChanged(HWND hwnd, win::WindowChange change) override {
    inner_.WindowChanged(hwnd, change);
    if (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD) return;
    if (change == win::WindowChange::Visibility) {
      const char* state = !IsWindowVisible(hwnd) ? "hidden"
                          : IsIconic(hwnd)       ? "minimised"
                                                 : "shown";
      Report(state, hwnd);
    } else if (change == win::WindowChange::Raised) {
      Report("raised", hwnd);
    }
  }

  win::WaitResult WaitForInput(devices::TimePoint deadline, int fd) override {
    const bool forever = deadline == devices::TimePoint::max();
    // Other processes run in real time, also when this one's devices run on
    // the virtual clock: a caller of the window search still to be heard is
    // given real time to speak, where a jump of the clock would cut it off.
    const bool callerToHear = !forever && deadline == win::user::PeerRequestDeadline();
    if (inputEnded_ || display::headless::PendingActions() > 0 ||
        (!forever && !callerToHear && devices::IsVirtualClock())) {
      return inner_.WaitForInput(deadline, fd);
    }
    if (forever) {
      std::printf("idle\n");
      std::fflush(stdout);
    }
    pollfd inputs[] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    int ready;
    while ((ready = poll(inputs, 2, PollTimeoutUntil(deadline))) < 0 && errno == EINTR) {
    }
    if (ready == 0 && devices::IsVirtualClock()) devices::SleepUntil(deadline);
    if (inputs[1].revents != 0) TakeCommands();
    return win::WaitResult::Woken;
  }

 private:
  static void Report(const char* what, HWND hwnd) {
    char title[256] = "";
    GetWindowTextA(hwnd, title, sizeof title);
    std::printf("%s %s\n", what, title);
    std::fflush(stdout);
  }

  void TakeCommands() {
    char chunk[256];
    ssize_t got = read(STDIN_FILENO, chunk, sizeof chunk);
    if (got <= 0) {
      inputEnded_ = true;
      PostQuitMessage(0);
      return;
    }
    pending_.append(chunk, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending_.find('\n')) != std::string::npos;) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      onCommand_(line);
    }
  }

  win::DisplayDriver& inner_;
  CommandHandler onCommand_;
  std::string pending_;
  bool inputEnded_ = false;
};

}  // namespace

int PollTimeoutUntil(devices::TimePoint deadline) {
  if (deadline == devices::TimePoint::max()) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - devices::Now()).count();
  return static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
}

void InstallProcessDisplay(CommandHandler onCommand) {
  display::headless::Install();
  // Once standard input has ended, a wait that nothing can end only ends the loops.
  display::headless::SetStallHandler([] {});
  static ProcessDisplay display(win::CurrentDisplayDriver(), std::move(onCommand));
  win::SetDisplayDriver(&display);
}

}  // namespace sessiontest
