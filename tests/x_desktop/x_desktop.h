// SPDX-License-Identifier: MIT
// A desktop of a test's own: an Xvfb server, the programs the test starts on
// it, and the X tools through which the test acts and looks as a user would
// (xdotool, xwininfo, ImageMagick's import).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace xdesktop {

using namespace std::chrono_literals;

// How long a test waits for anything the program does: far beyond what any
// step takes, also in a sanitizer build on a busy machine.
inline constexpr std::chrono::milliseconds kPatience = 20s;

// Looks at `done` every few milliseconds until it holds or `limit` passes;
// whether it held.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

bool Installed(const char* program);

// A program the test started (found on PATH when the name has no slash). It
// ends with the test process, and is ended when the object goes.
class Process {
 public:
  // `log`: a file that takes its standard output and error; empty keeps the
  // test's. `fd3`: a descriptor that the program gets as its descriptor 3.
  explicit Process(const std::vector<std::string>& argv, const std::string& log = "", int fd3 = -1);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  pid_t Pid() const { return pid_; }
  // Its exit code once it has ended by itself within `limit`; nothing when it
  // ended by a signal or had to be killed.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = kPatience);
  // Asks it to end (SIGTERM), and kills it if it has not within five seconds.
  void Stop();
  // Ends it at once (SIGKILL), as a crash would.
  void Kill();

 private:
  pid_t pid_ = -1;
};

// What a tool printed, and how it ended (-1: not at all within ten seconds).
struct ToolRun {
  int exitCode = -1;
  std::string output;
};
ToolRun RunTool(const std::vector<std::string>& argv);

// An Xvfb server on a display number that it picks itself. Once it is up,
// DISPLAY names it for this process and for every program started after.
class XServer {
 public:
  // `screen` is Xvfb's screen geometry, WIDTHxHEIGHTxDEPTH.
  explicit XServer(const std::string& screen = "1024x768x24");
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Up() const { return server_ != nullptr; }
  // The server dies at once, as in a crash; its clients lose their connection.
  void Kill();

 private:
  std::unique_ptr<Process> server_;
};

// X windows as the X tools name them.
using XWindow = unsigned long;

// The one visible top-level window titled exactly `title` (the X tools match
// titles without regard to case); 0 while there is none.
XWindow VisibleWindowTitled(const std::string& title);
// The visible top-level windows of programs of this WM_CLASS.
std::vector<XWindow> VisibleWindowsOfClass(const std::string& className);
// The window that has the keyboard focus.
XWindow FocusedWindow();
// Of two top-level windows, the one stacked above the other; 0 when neither
// is found.
XWindow Upper(XWindow a, XWindow b);

// A click of the left button at (x, y) in the window.
bool ClickAt(XWindow window, int x, int y);
// Keys pressed and released as xdotool's arguments say ("keydown", "Alt_L",
// "key", "space", "type", "700", ...), in one run of xdotool.
bool Keys(const std::vector<std::string>& xdotoolArguments);

// The whole screen as a PNG file, taken once two captures in a row agree, so
// that it shows what the programs have finished painting.
bool Screenshot(const std::string& path);

}  // namespace xdesktop
