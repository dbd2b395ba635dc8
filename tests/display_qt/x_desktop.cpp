#include "x_desktop.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/devices/clock.h"
#include "platform/win/winuser.h"

extern char** environ;

namespace xtest {
namespace {

using namespace std::chrono_literals;

struct Desktop {
  pid_t server = -1;
  std::unique_ptr<display::qt::QtDisplay> display;
  std::string failure;
  bool tried = false;
};

Desktop& TheDesktop() {
  static Desktop desktop;
  return desktop;
}

pid_t Spawn(const std::vector<std::string>& argv, const posix_spawn_file_actions_t* actions) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, args[0], actions, nullptr, args.data(), environ) != 0) return -1;
  return pid;
}

// Waits for the process to end, for `limit` at most, then ends it.
int Reap(pid_t pid, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(5ms);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Xvfb picks a free display and writes its number to the descriptor once it
// accepts clients. It ends with the last client, the test process, should
// that end without stopping it.
bool StartServer(Desktop& d) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  d.server = Spawn(
      {"Xvfb", "-displayfd", "3", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-dpi", "96",
       "-terminate"},
      &actions);
  posix_spawn_file_actions_destroy(&actions);
  close(ready[1]);
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
    char buffer[16];
    ssize_t n = read(ready[0], buffer, sizeof(buffer));
    if (n <= 0) break;
    number.append(buffer, static_cast<std::size_t>(n));
  }
  close(ready[0]);
  if (number.find('\n') == std::string::npos) return false;
  number.erase(number.find('\n'));
  setenv("DISPLAY", (":" + number).c_str(), 1);
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  unsetenv("WAYLAND_DISPLAY");
  return true;
}

void StopDesktop() {
  Desktop& d = TheDesktop();
  d.display.reset();
  if (d.server > 0) {
    kill(d.server, SIGTERM);
    Reap(d.server, 5s);
    d.server = -1;
  }
}

class DesktopEnvironment : public testing::Environment {
 public:
  void TearDown() override { StopDesktop(); }
};

const testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new DesktopEnvironment);

}  // namespace

bool Installed(const char* program) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= dirs.size();) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

bool DesktopWith(std::initializer_list<const char*> tools, std::string* why) {
  for (const char* tool : tools) {
    if (!Installed(tool)) {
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
    if (!Installed("Xvfb")) {
      d.failure = "Xvfb is not installed";
    } else if (!StartServer(d)) {
      d.failure = "Xvfb did not come up within 10 s";
    } else if (!(d.display = display::qt::QtDisplay::Open(argc, argv))) {
      d.failure = "the Qt display did not open";
    }
  }
  *why = d.failure;
  return d.display != nullptr;
}

display::qt::QtDisplay& Display() { return *TheDesktop().display; }

int RunTool(const std::vector<std::string>& argv) {
  pid_t pid = Spawn(argv, nullptr);
  return pid < 0 ? -1 : Reap(pid, 10s);
}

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
    devices::TimerId tick = devices::Schedule(std::min(deadline, devices::Now() + 10ms), [] {});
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
