// SPDX-License-Identifier: MIT
#include "x_desktop.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "platform/devices/clock.h"
#include "platform/win/winuser.h"
#include "tests/x_desktop/x_desktop.h"

namespace xtest {
namespace {

using namespace std::chrono_literals;

struct Desktop {
  std::unique_ptr<xdesktop::XServer> server;
  std::unique_ptr<display::qt::QtDisplay> display;
  std::string failure;
  bool tried = false;
};

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

void StopDesktop() {
  Desktop& d = TheDesktop();
  d.display.reset();
  d.server.reset();
}

class DesktopEnvironment : public testing::Environment {
 public:
  void TearDown() override { StopDesktop(); }
};

const testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace

bool DesktopWith(std::initializer_list<const char*> tools, std::string* why) {
  for (const char* tool : tools) {
    if (!xdesktop::Installed(tool)) {
      *why = std::string(tool) + " is not installed";
      return false;
    }
  }
  Desktop& d = TheDesktop();
  if (!d.tried) {
    d.tried = true;
    static int argc = 1;
    static char name[] = "display_qt_x11_tests";
    static char* argv[] = {name, nullptr};
    if (!xdesktop::Installed("Xvfb")) {
      d.failure = "Xvfb is not installed";
    } else if (!(d.server = std::make_unique<xdesktop::XServer>("1280x800x24"))->Up()) {
      d.failure = "Xvfb did not come up";
    } else if (!(d.display = display::qt::QtDisplay::Open(argc, argv))) {
      d.failure = "the Qt display did not open";
    }
  }
  *why = d.failure;
  return d.display != nullptr;
}

display::qt::QtDisplay& Display() { return *TheDesktop().display; }

int RunTool(const std::vector<std::string>& argv) { return xdesktop::RunTool(argv).exitCode; }

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const devices::TimePoint deadline = devices::Now() + limit;
  MSG msg;
  while (!done() && devices::Now() < deadline) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      continue;
    }
    // What `done` looks at may be the desktop's (a window mapped, a widget
    // focused), which wakes no wait of the window system: look again soon.
    // The tick posts a message rather than only falling due: on a slow or busy
    // machine it may fall due before the wait begins, run there, and leave the
    // wait without an end.
    devices::TimerId tick =
        devices::Schedule(std::min(deadline, devices::Now() + 10ms),
                          [] { PostMessageA(nullptr, WM_NULL, 0, 0); });
    WaitMessage();
    devices::Cancel(tick);
  }
  return done();
}

std::string ArtifactPath(const std::string& name) {
  std::string dir = QUILLON_TEST_ARTIFACTS;
  mkdir(dir.c_str(), 0755);
  return dir + "/" + name;
}

}  // namespace xtest
