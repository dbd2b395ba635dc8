// SPDX-License-Identifier: MIT
// A desktop of the test process's own: an Xvfb server on a display number of
// its choosing, and the Qt display on it. Tests skip when Xvfb (or a tool
// they need) is not installed.
#pragma once

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/display/qt/qt_display.h"

namespace xtest {

// Starts the desktop on first use; false, with the reason, when it cannot or
// when one of `tools` is not installed.
bool DesktopWith(std::initializer_list<const char*> tools, std::string* why);
display::qt::QtDisplay& Display();

// Runs a program (found on PATH) against the desktop and waits for it, for
// ten seconds at most; its exit code, or -1.
int RunTool(const std::vector<std::string>& argv);

// Runs the window system's message loop (without the dialog manager, so that
// every key reaches the window it is for) until `done` holds or `limit`
// passes; whether `done` held. `done` may look at the window system or at
// the desktop.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

// Where tests leave what a person would look at (screenshots).
std::string ArtifactPath(const std::string& name);

}  // namespace xtest

// Skips the test unless the desktop is up and the named programs installed.
#define REQUIRE_DESKTOP(...)                                                               \
  do {                                                                                     \
    if (std::string why_; !xtest::DesktopWith({__VA_ARGS__}, &why_)) GTEST_SKIP() << why_; \
  } while (false)
