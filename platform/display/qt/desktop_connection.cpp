// SPDX-License-Identifier: MIT
#include "platform/display/qt/desktop_connection.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace display::qt {
namespace {

std::atomic<xcb_connection_t*> followed{nullptr};

// What was written through the C library's buffers goes out whole; nothing
// else of the process runs any more.
[[noreturn]] void EndNow(int status) {
  std::fflush(nullptr);
  _exit(status);
}

[[noreturn]] void EndForLostConnection() {
  std::fprintf(stderr, "%s: the connection to the desktop was lost\n",
               program_invocation_short_name);
  EndNow(1);
}

bool Broken(xcb_connection_t* connection) {
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

// Registered once a display exists, so it runs before the destructors of the
// objects made earlier, the display's own holder among them: those objects
// are still in use by the call that gave up, and the toolkit behind them is
// half gone. An exit with the connection whole is left as it is.
void EndAtOnceWhenBroken(int status, void*) {
  if (Broken(followed.load())) EndNow(status != 0 ? status : 1);
}

}  // namespace

void FollowDesktopConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  followed = x11 ? x11->connection() : nullptr;
  static const bool hooked = on_exit(&EndAtOnceWhenBroken, nullptr) == 0;
  (void)hooked;
}

void ForgetDesktopConnection() { followed = nullptr; }

bool PollOrSleepWatchingTheDesktop(devices::TimePoint until, devices::WaitFd fd) {
  xcb_connection_t* connection = followed.load();
  if (connection == nullptr) return devices::PollOrSleepUntil(until, fd);
  // The server's end of the socket closes when it goes; the descriptor's
  // input is Qt's to read, so only the hang-up is watched.
  const int desktop = xcb_get_file_descriptor(connection);
  for (;;) {
    if (Broken(connection)) EndForLostConnection();
    devices::TimePoint now = devices::Clock::now();
    long long ms = 0;
    if (until > now) {
      ms = std::min<long long>(std::chrono::ceil<devices::Millis>(until - now).count(), INT_MAX);
    }
    pollfd watched[] = {{desktop, POLLRDHUP, 0}, {fd.fd, fd.events, 0}};
    int ready = ::poll(watched, 2, static_cast<int>(ms));
    if (ready < 0) {
      if (errno == EINTR) continue;
      // Cannot poll: keep the deadline rather than spin.
      std::this_thread::sleep_until(until);
      return false;
    }
    if (watched[0].revents != 0) EndForLostConnection();
    return ready > 0;
  }
}

}  // namespace display::qt
