// A desktop of the test process's own: an Xvfb server on a display number of
// its choosing, and the Qt display on it. Tests skip when Xvfb (or a tool
// they need) is not installed.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/display/qt/qt_display.h"

namespace xtest {

// Starts the desktop on first use; false, with the reason, when it cannot.
bool StartDesktop(std::string* why);
display::qt::QtDisplay& Display();

// Runs a program (found on PATH) against the desktop and waits for it, for
// ten seconds at most; its exit code, or -1.
int RunTool(const std::vector<std::string>& argv);
bool Installed(const char* program);

// Runs the window system's message loop (without the dialog manager, so that
// every key reaches the window it is for) until `done` holds or `limit`
// passes; whether `done` held. `done` may look at the window system or at
// the desktop.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Where tests leave what a person would look at (screenshots).
std::string ArtifactPath(const std::string& name);

}  // namespace xtest

#define REQUIRE_DESKTOP(...)                                              \
  do {                                                                    \
    std::string why_;                                                     \
    if (!xtest::StartDesktop(&why_)) GTEST_SKIP() << why_;                \
    for (const char* tool_ : {__VA_ARGS__}) {                             \
      if (!xtest::Installed(tool_)) GTEST_SKIP() << tool_ << " is not installed"; \
    }                                                                     \
  } while (false)
