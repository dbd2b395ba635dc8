// SPDX-License-Identifier: MIT
#include "tests/x_desktop/x_desktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace xdesktop {
namespace {

using Clock = std::chrono::steady_clock;

// Starts the program with `dups` (from, to) applied in the child. The child
// gets SIGTERM when the test process dies, so that no server or program
// outlives a test that crashed or was killed.
pid_t Launch(const std::vector<std::string>& argv, const std::vector<std::pair<int, int>>& dups) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  if (getppid() != parent) _exit(127);
  for (auto [from, to] : dups) {
    if (dup2(from, to) < 0) _exit(127);
  }
  execvp(args[0], args.data());
  _exit(127);
}

// The exit code of `pid` once it ends before `deadline`; nothing when it
// ended by a signal or is still running (`*ended` says which).
std::optional<int> Reap(pid_t pid, Clock::time_point deadline, bool* ended) {
  int status = 0;
  *ended = false;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 || Clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(2ms);
  }
  *ended = true;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return std::nullopt;
}

XWindow ParseWindow(const std::string& text) {
  return static_cast<XWindow>(std::strtoul(text.c_str(), nullptr, 0));
}

std::vector<XWindow> Windows(const std::string& listing) {
  std::vector<XWindow> windows;
  std::istringstream lines(listing);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) windows.push_back(ParseWindow(line));
  }
  return windows;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  for (;;) {
    if (done()) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
}

bool Installed(const char* program) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

Process::Process(const std::vector<std::string>& argv, const std::string& log, int fd3) {
  std::vector<std::pair<int, int>> dups;
  int logFd = -1;
  if (!log.empty()) {
    logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (logFd >= 0) dups = {{logFd, 1}, {logFd, 2}};
  }
  if (fd3 >= 0) dups.emplace_back(fd3, 3);
  pid_ = Launch(argv, dups);
  if (logFd >= 0) close(logFd);
}

Process::~Process() { Stop(); }

std::optional<int> Process::WaitForExit(std::chrono::milliseconds limit) {
  if (pid_ <= 0) return std::nullopt;
  bool ended = false;
  std::optional<int> code = Reap(pid_, Clock::now() + limit, &ended);
  if (ended) {
    pid_ = -1;
  } else {
    Stop();
  }
  return code;
}

void Process::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  bool ended = false;
  Reap(pid_, Clock::now() + 5s, &ended);
  if (!ended) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = -1;
}

void Process::Kill() {
  if (pid_ <= 0) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

ToolRun RunTool(const std::vector<std::string>& argv) {
  ToolRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return run;
  const Clock::time_point deadline = Clock::now() + 10s;
  pid_t pid = Launch(argv, {{out[1], 1}});
  close(out[1]);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd readable{out[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[4096];
    ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got <= 0) break;
    run.output.append(chunk, static_cast<std::size_t>(got));
  }
  close(out[0]);
  bool ended = false;
  std::optional<int> code = Reap(pid, deadline, &ended);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  run.exitCode = code.value_or(-1);
  return run;
}

// Xvfb writes the display number it chose to descriptor 3 once it takes
// clients. The dots per inch are pinned, as the program pins its fonts.
XServer::XServer(const std::string& screen) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return;
  auto server = std::make_unique<Process>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen,
                               "-nolisten", "tcp", "-dpi", "96"},
      "/dev/null", ready[1]);
  close(ready[1]);
  std::string number;
  const Clock::time_point deadline = Clock::now() + kPatience;
  while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
    pollfd readable{ready[0], POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    char chunk[16];
    ssize_t got = read(ready[0], chunk, sizeof chunk);
    if (got <= 0) break;
    number.append(chunk, static_cast<std::size_t>(got));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) return;
  setenv("DISPLAY", (":" + Trimmed(number)).c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  server_ = std::move(server);
}

XServer::~XServer() {
  if (server_) unsetenv("DISPLAY");
}

void XServer::Kill() {
  if (server_) server_->Kill();
}

XWindow VisibleWindowTitled(const std::string& title) {
  XWindow found = 0;
  for (XWindow window : Windows(
           RunTool({"xdotool", "search", "--onlyvisible", "--name", "^" + title + "$"}).output)) {
    if (Trimmed(RunTool({"xdotool", "getwindowname", std::to_string(window)}).output) != title) {
      continue;
    }
    if (found != 0) return 0;
    found = window;
  }
  return found;
}

std::vector<XWindow> VisibleWindowsOfClass(const std::string& className) {
  return Windows(RunTool({"xdotool", "search", "--onlyvisible", "--class", className}).output);
}

XWindow FocusedWindow() {
  ToolRun run = RunTool({"xdotool", "getwindowfocus"});
  return run.exitCode == 0 ? ParseWindow(Trimmed(run.output)) : 0;
}

// xwininfo lists the root's children from the top of the stack down.
XWindow Upper(XWindow a, XWindow b) {
  std::istringstream lines(RunTool({"xwininfo", "-root", "-children"}).output);
  for (std::string line; std::getline(lines, line);) {
    std::size_t at = line.find("0x");
    if (at == std::string::npos || line.find_first_not_of(' ') != at) continue;
    XWindow window = ParseWindow(line.substr(at));
    if (window == a || window == b) return window;
  }
  return 0;
}

bool ClickAt(XWindow window, int x, int y) {
  return RunTool({"xdotool", "mousemove", "--window", std::to_string(window), std::to_string(x),
                  std::to_string(y), "click", "1"})
             .exitCode == 0;
}

bool Keys(const std::vector<std::string>& xdotoolArguments) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), xdotoolArguments.begin(), xdotoolArguments.end());
  return RunTool(argv).exitCode == 0;
}

// Captures go through PPM, which carries no time stamp, so that two captures
// of the same screen are the same bytes.
bool Screenshot(const std::string& path) {
  const std::string captures[] = {path + ".1.ppm", path + ".2.ppm"};
  std::string previous;
  int turn = 0;
  bool settled = Eventually([&] {
    const std::string& capture = captures[turn++ % 2];
    if (RunTool({"import", "-window", "root", capture}).exitCode != 0) return false;
    std::string now = FileBytes(capture);
    bool same = !now.empty() && now == previous;
    previous = std::move(now);
    return same;
  });
  bool written = settled && RunTool({"convert", captures[(turn - 1) % 2], path}).exitCode == 0;
  for (const std::string& capture : captures) unlink(capture.c_str());
  return written;
}

}  // namespace xdesktop
