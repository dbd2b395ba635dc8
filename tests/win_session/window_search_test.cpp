// SPDX-License-Identifier: MIT
// The window system's part in the window search: FindWindowA asks the other
// processes of the session when none of the process's own windows matches,
// the calls on their handles reach them, and a process answers from its first
// top-level window on, from inside its message loop's wait.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/devices/device_source.h"
#include "platform/devices/empty_source.h"
#include "platform/win/display_driver.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/winuser.h"
#include "tests/win_session/session_fixture.h"

namespace {

// A display that shows nothing; the tests below watch only its waits.
class BlindDisplay : public win::DisplayDriver {
 public:
  void WindowCreated(HWND) override {}
  void WindowDestroyed(HWND) override {}
  void WindowChanged(HWND, win::WindowChange) override {}
  void MessageBoxShown(HWND, const win::MessageBoxInfo&) override {}
  void Painted(HWND, const win::PaintRecord&) override {}
  win::FontMetrics MeasureFont(const char*, int, int) override { return {6, 13}; }
};

class WindowSearchTest : public SessionTest {
 protected:
  // A process of the session whose window (when `title` is not empty) is up
  // and whose message loop waits.
  std::unique_ptr<HelperProcess> StartOwner(const std::string& title) {
    std::vector<std::string> args;
    if (!title.empty()) args.push_back(title);
    auto owner = std::make_unique<HelperProcess>(WINDOW_OWNER, args);
    EXPECT_TRUE(owner->ReadUntil("idle"));
    return owner;
  }

  void TearDown() override {
    win::SetDisplayDriver(nullptr);
    devices::UseMonotonicClock();
    while (HWND hwnd = win::user::FindLocalWindow(nullptr, nullptr)) DestroyWindow(hwnd);
    // The next test has a session of its own, where this process answers anew.
    win::user::StopAnsweringPeers();
    SessionTest::TearDown();
  }
};

TEST_F(WindowSearchTest, OwnWindowsComeFirstThenThoseOfOtherProcesses) {
  auto owner = StartOwner("Shared");
  owner->Send("popup");
  ASSERT_TRUE(owner->ReadUntil("idle"));
  HWND own = CreateWindowExA(0, "Static", "Shared", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(own, nullptr);

  EXPECT_EQ(FindWindowA(nullptr, "Shared"), own);
  HWND popup = FindWindowA(nullptr, "About Shared");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(win::user::IsRemoteWindow(popup));
  EXPECT_FALSE(IsWindow(popup)) << "no window of this process";
  EXPECT_EQ(FindWindowA("Owner", "About Shared"), popup);
  EXPECT_EQ(FindWindowA("Static", "About Shared"), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, "Nowhere"), nullptr);
}

TEST_F(WindowSearchTest, CallsOnAnotherProcessesWindowReachThatProcess) {
  auto owner = StartOwner("Peer");
  owner->Send("minimise");
  ASSERT_TRUE(owner->ReadUntil("minimised Peer"));
  owner->Send("popup");
  ASSERT_TRUE(owner->ReadUntil("idle"));

  HWND main = FindWindowA(nullptr, "Peer");
  ASSERT_NE(main, nullptr);
  HWND popup = GetLastActivePopup(main);
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(popup, main);
  EXPECT_TRUE(IsIconic(main));

  EXPECT_TRUE(ShowWindow(main, SW_RESTORE)) << "it was visible";
  EXPECT_TRUE(owner->ReadUntil("shown Peer"));
  EXPECT_FALSE(IsIconic(main));
  EXPECT_TRUE(SetForegroundWindow(popup));
  EXPECT_TRUE(owner->ReadUntil("raised About Peer"));
}

// The process that calls SetForegroundWindow holds the desktop's permission
// to come forward when its launcher gave it an activation token; the window's
// process gets that token for the raise, and nothing without one.
TEST_F(WindowSearchTest, SetForegroundHandsTheCallersActivationTokenOn) {
  auto owner = StartOwner("Peer");
  HWND main = FindWindowA(nullptr, "Peer");
  ASSERT_NE(main, nullptr);
  std::optional<std::string> saved;
  if (const char* old = std::getenv("XDG_ACTIVATION_TOKEN")) saved = old;
  // What the owner wrote from line `from` on, up to its next raise.
  auto untilRaised = [&](std::size_t from) {
    EXPECT_TRUE(owner->ReadUntil("raised Peer"));
    return std::vector<std::string>(owner->Seen().begin() + static_cast<std::ptrdiff_t>(from),
                                    owner->Seen().end());
  };

  setenv("XDG_ACTIVATION_TOKEN", "launcher-token-17", 1);
  std::size_t from = owner->Seen().size();
  EXPECT_TRUE(SetForegroundWindow(main));
  std::vector<std::string> lines = untilRaised(from);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "token launcher-token-17"), 1);
  EXPECT_EQ(lines.end()[-2], "token launcher-token-17") << "the token comes before the raise";

  unsetenv("XDG_ACTIVATION_TOKEN");
  from = owner->Seen().size();
  EXPECT_TRUE(SetForegroundWindow(main));
  for (const std::string& line : untilRaised(from)) {
    EXPECT_NE(line.rfind("token", 0), 0u) << "a token without one: " << line;
  }

  if (saved) setenv("XDG_ACTIVATION_TOKEN", saved->c_str(), 1);
}

TEST_F(WindowSearchTest, AProcessAnswersFromItsFirstTopLevelWindowOn) {
  auto owner = StartOwner("");
  const std::string socket = win::user::peer::SocketPath(SessionDir(), owner->Pid());
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_EQ(FindWindowA(nullptr, nullptr), nullptr);

  owner->Send("create Late");
  ASSERT_TRUE(owner->ReadUntil("idle"));
  EXPECT_TRUE(std::filesystem::exists(socket));
  EXPECT_NE(FindWindowA(nullptr, "Late"), nullptr);
}

TEST_F(WindowSearchTest, TheWaitWatchesDeviceNoticesAndWindowRequestsAlike) {
  // A device source whose notices are announced on a pipe.
  class PipeSource : public devices::DeviceSource {
   public:
    explicit PipeSource(int fd) : fd_(fd) {}
    std::vector<devices::HidInterfaceInfo> Enumerate() override { return {}; }
    std::unique_ptr<devices::HidConnection> Open(const std::string&, bool,
                                                 devices::OpenError*) override {
      return nullptr;
    }
    bool Wait(devices::HidConnection&, bool, devices::TimePoint) override { return false; }
    int EventFd() const override { return fd_; }
    std::vector<devices::DeviceEvent> TakeEvents() override { return {}; }

   private:
    int fd_;
  };
  // Records whether the descriptor that a wait is given is readable, after
  // `whileWaiting` has run.
  class WatchingDisplay : public BlindDisplay {
   public:
    std::vector<bool> readable;
    int patienceMs = 0;
    std::function<void()> whileWaiting;
    win::WaitResult WaitForInput(devices::TimePoint, int fd) override {
      if (whileWaiting) whileWaiting();
      pollfd p{fd, POLLIN, 0};
      readable.push_back(fd >= 0 && poll(&p, 1, patienceMs) > 0);
      return win::WaitResult::NothingCanCome;
    }
  };

  int notices[2];
  ASSERT_EQ(pipe(notices), 0);
  devices::InstallSource(std::make_unique<PipeSource>(notices[0]));
  WatchingDisplay display;
  win::SetDisplayDriver(&display);
  auto wait = [] {
    WaitMessage();
    MSG quit;
    while (PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
  };

  ASSERT_EQ(write(notices[1], "x", 1), 1);
  wait();
  char byte;
  ASSERT_EQ(read(notices[0], &byte, 1), 1);
  wait();

  // With a window, this process answers; a caller's request wakes the wait.
  HWND own = CreateWindowExA(0, "Static", "Asked", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  auto asker = StartOwner("");
  // Asked only once the wait has begun, so that the request must wake it.
  display.whileWaiting = [&] {
    asker->Send("find Asked");
    display.whileWaiting = nullptr;
  };
  display.patienceMs = 10000;
  wait();
  // The caller may have been taken before its request came: the loop's next
  // waits see that too.
  for (int more = 0; more < 3 && win::user::PeerRequestDeadline() != devices::TimePoint::max();
       ++more) {
    wait();
  }
  EXPECT_TRUE(asker->ReadUntil("found Asked")) << "answered after the wait";

  win::SetDisplayDriver(nullptr);
  devices::InstallSource(std::make_unique<devices::EmptySource>());
  close(notices[0]);
  close(notices[1]);
  ASSERT_GE(display.readable.size(), 3u);
  EXPECT_EQ(std::vector<bool>(display.readable.begin(), display.readable.begin() + 3),
            (std::vector<bool>{true, false, true}));
  EXPECT_EQ(std::count(display.readable.begin(), display.readable.end(), false), 1);
}

TEST_F(WindowSearchTest, ACallerStillToBeHeardEndsTheWaitByItsTimeLimitOnly) {
  // Records the deadline of each wait and, for a wait that has one, whether
  // the caller was still connected then; it sleeps until the deadline.
  class DeadlineDisplay : public BlindDisplay {
   public:
    int caller = -1;
    std::vector<devices::TimePoint> deadlines;
    std::vector<bool> callerConnected;
    win::WaitResult WaitForInput(devices::TimePoint deadline, int) override {
      deadlines.push_back(deadline);
      if (deadline == devices::TimePoint::max()) return win::WaitResult::NothingCanCome;
      char byte;
      callerConnected.push_back(recv(caller, &byte, 1, MSG_DONTWAIT) < 0 && errno == EAGAIN);
      devices::SleepUntil(deadline);
      return win::WaitResult::Woken;
    }
  };

  const devices::TimePoint start{std::chrono::hours(1)};
  devices::UseVirtualClock(start);
  DeadlineDisplay display;
  win::SetDisplayDriver(&display);
  HWND own = CreateWindowExA(0, "Static", "Asked", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(own, nullptr);
  display.caller = ConnectTo(win::user::peer::SocketPath(SessionDir(), getpid()));
  ASSERT_GE(display.caller, 0);

  for (int turn = 0; turn < 2; ++turn) {
    WaitMessage();
    MSG quit;
    while (PeekMessageA(&quit, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  const devices::TimePoint end = devices::Now();
  char byte;
  const ssize_t afterwards = recv(display.caller, &byte, 1, MSG_DONTWAIT);
  close(display.caller);

  EXPECT_EQ(display.deadlines,
            (std::vector<devices::TimePoint>{start + win::user::peer::kAnswerLimit,
                                             devices::TimePoint::max()}))
      << "no deadline once the caller is gone";
  EXPECT_EQ(display.callerConnected, std::vector<bool>{true});
  EXPECT_EQ(end - start, std::chrono::milliseconds(2000));
  EXPECT_EQ(afterwards, 0) << "let go, unanswered";
}

}  // namespace
