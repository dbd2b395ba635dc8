// SPDX-License-Identifier: MIT
// The window search across processes: a helper process with a dialog stands
// in for a running copy of a program.
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/win/kernel.h"
#include "platform/win/user/remote_inspection.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/user/system_texts.h"
#include "platform/win/winnls.h"
#include "platform/win/winuser.h"
#include "tests/win_session/helpers/dialog_peer.h"
#include "tests/win_session/session_fixture.h"

namespace {

using namespace win::user;

class RemoteWindowsTest : public SessionTest {
 protected:
  std::unique_ptr<HelperProcess> StartPeer(const std::string& title,
                                           const char* program = WINDOW_PEER) {
    auto peer = std::make_unique<HelperProcess>(program, std::vector<std::string>{title});
    EXPECT_EQ(peer->ReadLine(), "ready");
    return peer;
  }

  std::string SocketOf(const HelperProcess& peer) const {
    return peer::SocketPath(SessionDir(), peer.Pid());
  }
};

TEST_F(RemoteWindowsTest, FindsATopLevelWindowOfAnotherProcessByClassAndTitle) {
  auto peer = StartPeer("Quillon");
  struct Case {
    const char* className;
    const char* title;
    bool found;
  };
  for (Case c : {Case{nullptr, "Quillon", true}, Case{"Dialog", "Quillon", true},
                 Case{"Dialog", nullptr, true}, Case{nullptr, nullptr, true},
                 Case{nullptr, "Quillo", false}, Case{nullptr, "Quillon ", false},
                 Case{"Other", "Quillon", false}, Case{nullptr, "About Quillon", false}}) {
    HWND found = FindRemoteWindow(c.className, c.title);
    EXPECT_EQ(found != nullptr, c.found) << (c.className ? c.className : "NULL") << ", "
                                         << (c.title ? c.title : "NULL");
    if (found != nullptr) {
      EXPECT_TRUE(IsRemoteWindow(found));
      EXPECT_FALSE(IsRemoteWindow(reinterpret_cast<HWND>(0x10000)));
    }
  }
}

TEST_F(RemoteWindowsTest, SecondStartRestoresTheRunningCopyAndBringsItsPopupForward) {
  auto peer = StartPeer("Quillon");
  peer->Send("minimise");
  ASSERT_EQ(peer->ReadLine(), "ok");
  peer->Send("popup");
  ASSERT_EQ(peer->ReadLine(), "ok");

  HWND main = FindRemoteWindow(nullptr, "Quillon");
  ASSERT_NE(main, nullptr);
  HWND popup = RemoteGetLastActivePopup(main);
  ASSERT_NE(popup, nullptr);
  EXPECT_NE(popup, main);
  EXPECT_TRUE(IsRemoteWindow(popup));
  EXPECT_TRUE(RemoteIsIconic(main));
  EXPECT_TRUE(RemoteShowWindow(main, SW_RESTORE));
  EXPECT_EQ(peer->ReadLine(), "show Quillon 9");
  EXPECT_FALSE(RemoteIsIconic(main));
  EXPECT_TRUE(RemoteSetForegroundWindow(popup));
  EXPECT_EQ(peer->ReadLine(), "foreground About Quillon");
  EXPECT_EQ(RemoteGetLastActivePopup(popup), popup) << "a pop-up owns none";
}

TEST_F(RemoteWindowsTest, WindowWithoutPopupIsItsOwnLastActivePopup) {
  auto peer = StartPeer("Quillon");
  HWND main = FindRemoteWindow(nullptr, "Quillon");
  EXPECT_EQ(RemoteGetLastActivePopup(main), main);
  EXPECT_FALSE(RemoteIsIconic(main));
}

TEST_F(RemoteWindowsTest, ProcessThatEndsTakesItsSocketAndWindowsAlong) {
  auto peer = StartPeer("Quillon");
  HWND main = FindRemoteWindow(nullptr, "Quillon");
  ASSERT_NE(main, nullptr);
  const std::string socket = SocketOf(*peer);
  peer->CloseInput();
  EXPECT_EQ(peer->Wait(), 0);
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_EQ(FindRemoteWindow(nullptr, "Quillon"), nullptr);
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(RemoteGetLastActivePopup(main), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(RemoteSetForegroundWindow(main));
}

TEST_F(RemoteWindowsTest, SocketOfAKilledProcessIsSkippedAndRemoved) {
  auto dead = StartPeer("Quillon");
  const std::string socket = SocketOf(*dead);
  dead->Kill();
  ASSERT_TRUE(std::filesystem::exists(socket));
  auto alive = StartPeer("Other");

  EXPECT_EQ(FindRemoteWindow(nullptr, "Quillon"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(socket));
  EXPECT_NE(FindRemoteWindow(nullptr, "Other"), nullptr);
}

TEST_F(RemoteWindowsTest, SessionDirectoryTooDeepForASocketAddressServesAlike) {
  std::string deep = Runtime();
  while (deep.size() < sizeof(sockaddr_un::sun_path)) {
    deep += "/a-folder-of-a-deep-home";
    ASSERT_EQ(mkdir(deep.c_str(), 0700), 0);
  }
  setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
  auto peer = StartPeer("Quillon");
  EXPECT_TRUE(std::filesystem::exists(peer::SocketPath(deep + "/win32-session", peer->Pid())));
  HWND main = FindRemoteWindow(nullptr, "Quillon");
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(RemoteShowWindow(main, SW_RESTORE));
  EXPECT_EQ(peer->ReadLine(), "show Quillon 9");
}

TEST_F(RemoteWindowsTest, ProcessAnswersCallersOfItsOwnUserOnly) {
  auto peer = StartPeer("Quillon", DIALOG_PEER);
  const std::string socket = SocketOf(*peer);
  HelperProcess sameUser(WINDOW_CALLER, {socket, "Quillon"});
  EXPECT_EQ(sameUser.ReadLine(), "found Quillon");

  if (geteuid() != 0) {
    // Without root no caller of another user can be made; the check itself
    // stands in.
    ucred other{getpid(), geteuid() + 1, getegid()};
    ucred own{getpid(), geteuid(), getegid()};
    EXPECT_FALSE(peer::MayAsk(other));
    EXPECT_TRUE(peer::MayAsk(own));
    return;
  }
  // Open the way to the socket, so that only the answering process's own
  // check stands between the caller and an answer.
  ASSERT_EQ(chmod(SessionDir().c_str(), 0711), 0);
  ASSERT_EQ(chmod(Runtime().c_str(), 0711), 0);
  ASSERT_EQ(chmod(socket.c_str(), 0777), 0);
  HelperProcess otherUser(WINDOW_CALLER, {socket, "Quillon", "--uid", "65534"});
  EXPECT_EQ(otherUser.ReadLine(), "no answer");
  EXPECT_EQ(otherUser.Wait(), 0);
}

TEST_F(RemoteWindowsTest, WithoutTheInspectionModuleOnlyTheWindowSearchIsAnswered) {
  // The window peer is built as the program is, without the module: it finds
  // its window for the caller but lets a request for the window's text go.
  auto peer = StartPeer("Quillon");
  HelperProcess caller(WINDOW_CALLER, {SocketOf(*peer), "Quillon"});
  EXPECT_EQ(caller.ReadLine(), "found (no answer)");
  EXPECT_EQ(caller.Wait(), 0);
}

TEST(RemoteWindowRequest, MalformedRequestsAreRejected) {
  peer::Request find;
  find.op = peer::Op::Find;
  find.title = "Quillon";
  std::vector<char> good = peer::Encode(find);
  std::optional<peer::Request> decoded = peer::Decode(good.data(), good.size());
  ASSERT_TRUE(decoded);
  EXPECT_FALSE(decoded->className) << "a missing class stays missing, not empty";
  EXPECT_EQ(decoded->title, "Quillon");

  peer::Request show;
  show.op = peer::Op::ShowWindow;
  show.window = 0x10000;
  show.argument = SW_RESTORE;
  std::vector<char> showPacket = peer::Encode(show);

  struct Case {
    const char* what;
    std::vector<char> packet;
  };
  auto with = [](std::vector<char> packet, auto change) {
    change(packet);
    return packet;
  };
  for (const Case& c : {
           Case{"empty", {}},
           Case{"cut header", std::vector<char>(good.begin(), good.begin() + 11)},
           Case{"cut text", std::vector<char>(good.begin(), good.end() - 1)},
           Case{"no title", std::vector<char>(good.begin(), good.begin() + 13)},
           Case{"trailing bytes", with(good, [](auto& p) { p.push_back('x'); })},
           Case{"text after a further kind of request",
                with(showPacket, [](auto& p) {
                  p[0] = '\x7f';
                  p.push_back('\0');
                })},
           Case{"op zero", with(good, [](auto& p) { p[0] = 0; })},
           Case{"text after a window request", with(showPacket, [](auto& p) { p.push_back('\0'); })},
       }) {
    EXPECT_FALSE(peer::Decode(c.packet.data(), c.packet.size())) << c.what;
  }
  std::optional<peer::Request> decodedShow = peer::Decode(showPacket.data(), showPacket.size());
  ASSERT_TRUE(decodedShow);
  EXPECT_EQ(decodedShow->window, 0x10000u);
  EXPECT_EQ(decodedShow->argument, SW_RESTORE);
}

// An activation token rides along with SetForeground alone, and a request
// without one is the bare header that answering processes have always taken.
TEST(RemoteWindowRequest, SetForegroundCarriesAnActivationToken) {
  peer::Request raise;
  raise.op = peer::Op::SetForeground;
  raise.window = 0x10000;
  peer::Request show = raise;
  show.op = peer::Op::ShowWindow;
  const std::vector<char> bare = peer::Encode(raise);
  EXPECT_EQ(bare.size(), peer::Encode(show).size()) << "without a token, the bare header";
  std::optional<peer::Request> decoded = peer::Decode(bare.data(), bare.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->activationToken, "");

  raise.activationToken = show.activationToken = "token-1";
  std::vector<char> packet = peer::Encode(raise);
  decoded = peer::Decode(packet.data(), packet.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->activationToken, "token-1");
  EXPECT_EQ(decoded->window, 0x10000u);
  EXPECT_EQ(peer::Encode(show).size(), bare.size()) << "no other request carries it";

  struct Case {
    const char* what;
    std::size_t length;
    bool terminated;
    bool taken;
  };
  for (Case c : {Case{"empty", 0, true, false}, Case{"unterminated", 5, false, false},
                 Case{"longest", peer::kMaxActivationToken, true, true},
                 Case{"too long", peer::kMaxActivationToken + 1, true, false}}) {
    std::vector<char> bytes = bare;
    bytes.insert(bytes.end(), c.length, 't');
    if (c.terminated) bytes.push_back('\0');
    EXPECT_EQ(peer::Decode(bytes.data(), bytes.size()).has_value(), c.taken) << c.what;
  }
}

TEST(RemoteWindowAnswer, CarriesAValueAndAtMostOneBufferOfText) {
  peer::Answer text{7, "Ctrl+L"};
  std::vector<char> packet = peer::EncodeAnswer(text);
  std::optional<peer::Answer> decoded = peer::DecodeAnswer(packet.data(), packet.size());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->value, 7u);
  EXPECT_EQ(decoded->text, "Ctrl+L");

  std::vector<char> longest = peer::EncodeAnswer({1, std::string(peer::kMaxAnswerText, 'x')});
  EXPECT_TRUE(peer::DecodeAnswer(longest.data(), longest.size()));
  longest.push_back('x');
  EXPECT_FALSE(peer::DecodeAnswer(longest.data(), longest.size()));
  EXPECT_FALSE(peer::DecodeAnswer(packet.data(), 7)) << "a cut value";
}

// The answering side, served from this process: callers are raw sockets, so
// that they can stay silent, send garbage or crowd in.
class PeerServerTest : public SessionTest {
 protected:
  static HWND WINAPI FindStandIn(LPCSTR, LPCSTR title) {
    return title != nullptr && std::strcmp(title, "Quillon") == 0 ? kWindow : nullptr;
  }

  void SetUp() override {
    SessionTest::SetUp();
    LocalWindowCalls calls{};
    calls.findWindow = &FindStandIn;
    ASSERT_TRUE(AnswerPeers(calls));
  }

  void TearDown() override {
    for (int fd : callers_) close(fd);
    StopAnsweringPeers();
    devices::UseMonotonicClock();
    SessionTest::TearDown();
  }

  // A caller that has connected and sent nothing yet; -1 when the server's
  // queue of connections is full.
  int Connect() {
    int fd = ConnectTo(peer::SocketPath(SessionDir(), getpid()));
    if (fd >= 0) callers_.push_back(fd);
    return fd;
  }

  static void Send(int caller, const std::vector<char>& packet) {
    ASSERT_EQ(send(caller, packet.data(), packet.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(packet.size()));
  }

  static std::vector<char> FindRequest() {
    peer::Request find;
    find.op = peer::Op::Find;
    find.title = "Quillon";
    return peer::Encode(find);
  }

  // What a caller sees of the server so far, without waiting.
  enum class Seen { Nothing, Answer, Dropped };
  static Seen WhatCallerSees(int caller, std::uint64_t* value = nullptr) {
    char packet[64];
    ssize_t got = recv(caller, packet, sizeof packet, MSG_DONTWAIT);
    if (got < 0 && errno == EAGAIN) return Seen::Nothing;
    if (got <= 0) return Seen::Dropped;
    std::optional<peer::Answer> answer = peer::DecodeAnswer(packet, static_cast<std::size_t>(got));
    if (!answer) return Seen::Dropped;
    if (value != nullptr) *value = answer->value;
    return Seen::Answer;
  }

  friend std::ostream& operator<<(std::ostream& out, Seen seen) {
    const char* names[] = {"nothing", "an answer", "dropped"};
    return out << names[static_cast<int>(seen)];
  }

  static inline const HWND kWindow = reinterpret_cast<HWND>(0x10000);
  std::vector<int> callers_;
};

TEST_F(PeerServerTest, IdleCallersDoNotHoldBackARequest) {
  std::vector<int> idle;
  for (int i = 0; i < 16; ++i) idle.push_back(Connect());
  int asking = Connect();
  ASSERT_GE(asking, 0);
  Send(asking, FindRequest());

  ServePeerRequests();
  std::uint64_t found = 0;
  EXPECT_EQ(WhatCallerSees(asking, &found), Seen::Answer) << "answered in the same turn";
  EXPECT_EQ(found, 0x10000u);
  for (int caller : idle) {
    ASSERT_GE(caller, 0);
    EXPECT_EQ(WhatCallerSees(caller), Seen::Nothing) << "still waited for";
  }

  // A request that comes later from a caller that was idle is answered too.
  Send(idle.back(), FindRequest());
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(idle.back()), Seen::Answer);
  EXPECT_EQ(WhatCallerSees(idle.front()), Seen::Nothing);
}

TEST_F(PeerServerTest, SilentCallerIsLetGoWhenItsOwnWaitForTheAnswerWouldEnd) {
  const devices::TimePoint start{std::chrono::hours(1)};
  devices::UseVirtualClock(start);
  EXPECT_EQ(PeerRequestDeadline(), devices::TimePoint::max()) << "no caller, no deadline";
  int silent = Connect();
  ASSERT_GE(silent, 0);
  ServePeerRequests();
  const devices::TimePoint limit = start + peer::kAnswerLimit;
  EXPECT_EQ(PeerRequestDeadline(), limit);

  devices::SleepUntil(limit - std::chrono::milliseconds(1));
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(silent), Seen::Nothing);
  devices::SleepUntil(limit);
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(silent), Seen::Dropped);
  EXPECT_EQ(PeerRequestDeadline(), devices::TimePoint::max());
}

TEST_F(PeerServerTest, CallersThatSendGarbageAreDroppedUnanswered) {
  std::vector<char> good = FindRequest();
  struct Case {
    const char* what;
    std::vector<char> packet;
  };
  const Case cases[] = {
      {"unknown op", {'\x7f', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"cut header", std::vector<char>(good.begin(), good.begin() + 5)},
      {"trailing bytes", [&] {
         std::vector<char> p = good;
         p.push_back('x');
         return p;
       }()},
      {"larger than any request", std::vector<char>(peer::kMaxRequest + 1, 'x')},
      {"empty", {}},
  };
  std::vector<int> senders;
  for (const Case& c : cases) {
    senders.push_back(Connect());
    ASSERT_GE(senders.back(), 0) << c.what;
    Send(senders.back(), c.packet);
  }
  int hungUp = Connect();
  ASSERT_GE(hungUp, 0);
  shutdown(hungUp, SHUT_WR);
  int asking = Connect();
  ASSERT_GE(asking, 0);
  Send(asking, good);

  ServePeerRequests();
  for (std::size_t i = 0; i < senders.size(); ++i) {
    EXPECT_EQ(WhatCallerSees(senders[i]), Seen::Dropped) << cases[i].what;
  }
  EXPECT_EQ(WhatCallerSees(hungUp), Seen::Dropped);
  EXPECT_EQ(WhatCallerSees(asking), Seen::Answer);
}

TEST_F(PeerServerTest, CallersBeyondTheBoundPushOutTheOldestSilentOnes) {
  // Connected a few at a time: the queue of connections not yet taken is short.
  std::vector<int> idle;
  for (int batch = 0; batch < 6; ++batch) {
    for (int i = 0; i < 8; ++i) {
      idle.push_back(Connect());
      ASSERT_GE(idle.back(), 0);
    }
    ServePeerRequests();
  }
  int asking = Connect();
  ASSERT_GE(asking, 0);
  Send(asking, FindRequest());
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(asking), Seen::Answer);

  // 48 silent callers and one that asked: the 16 that came first made room.
  for (std::size_t i = 0; i < idle.size(); ++i) {
    EXPECT_EQ(WhatCallerSees(idle[i]), i < 16 ? Seen::Dropped : Seen::Nothing) << i;
  }
}

// The process out of descriptors: every number up to its limit is taken but
// `room`, until the object goes.
class DescriptorShortage {
 public:
  explicit DescriptorShortage(int room) {
    getrlimit(RLIMIT_NOFILE, &saved_);
    int highest = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      highest = std::max(highest, std::stoi(entry.path().filename().string()));
    }
    rlimit low = saved_;
    low.rlim_cur = static_cast<rlim_t>(highest) + 16;
    EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int fd; (fd = dup(0)) >= 0;) fillers_.push_back(fd);
    EXPECT_EQ(errno, EMFILE);
    for (int i = 0; i < room && !fillers_.empty(); ++i) {
      close(fillers_.back());
      fillers_.pop_back();
    }
  }
  ~DescriptorShortage() {
    for (int fd : fillers_) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved_);
  }
  DescriptorShortage(const DescriptorShortage&) = delete;
  DescriptorShortage& operator=(const DescriptorShortage&) = delete;

 private:
  rlimit saved_{};
  std::vector<int> fillers_;
};

// Whether the message loop's wait on the server would end at once.
bool WouldWake() {
  pollfd watch{PeerRequestFd(), POLLIN, 0};
  return poll(&watch, 1, 0) > 0;
}

// A connection that cannot be taken stays queued, and the listening socket
// readable: the loop must not wake for it again and again. The silent caller
// who has waited longest makes room for it.
TEST_F(PeerServerTest, OutOfDescriptorsTheOldestSilentCallerMakesRoom) {
  std::vector<int> silent;
  for (int i = 0; i < 3; ++i) {
    silent.push_back(Connect());
    ASSERT_GE(silent.back(), 0);
  }
  ServePeerRequests();
  int asking = Connect();
  ASSERT_GE(asking, 0);
  Send(asking, FindRequest());

  DescriptorShortage shortage(0);
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(asking), Seen::Answer);
  EXPECT_EQ(WhatCallerSees(silent[0]), Seen::Dropped);
  EXPECT_EQ(WhatCallerSees(silent[1]), Seen::Nothing);
  EXPECT_EQ(WhatCallerSees(silent[2]), Seen::Nothing);
  EXPECT_FALSE(WouldWake());
}

// With no caller to let go, the descriptors being held elsewhere, the
// listening socket rests a while, far less than a caller waits for its
// answer, and is taken up again then.
TEST_F(PeerServerTest, OutOfDescriptorsWithNoCallerToLetGoTheServerRestsAWhile) {
  const devices::TimePoint start{std::chrono::hours(1)};
  devices::UseVirtualClock(start);
  int asking = Connect();
  ASSERT_GE(asking, 0);
  Send(asking, FindRequest());
  {
    DescriptorShortage shortage(0);
    for (int turn = 0; turn < 3; ++turn) {
      ServePeerRequests();
      EXPECT_EQ(WhatCallerSees(asking), Seen::Nothing) << turn;
      EXPECT_FALSE(WouldWake()) << "the loop would wake at once, without end; turn " << turn;
      const devices::TimePoint rest = PeerRequestDeadline();
      EXPECT_GT(rest, devices::Now()) << turn;
      EXPECT_LT(rest, devices::Now() + peer::kAnswerLimit / 4) << turn;
      devices::SleepUntil(rest);
    }
  }
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(asking), Seen::Answer);
  EXPECT_LT(devices::Now(), start + peer::kAnswerLimit) << "answered before the caller gave up";
  EXPECT_EQ(PeerRequestDeadline(), devices::TimePoint::max());
}

// A caller answered gives its descriptor back: the next connection is taken
// in the next turn, without a rest.
TEST_F(PeerServerTest, OutOfDescriptorsAnAnsweredCallerMakesRoomForTheNext) {
  const devices::TimePoint start{std::chrono::hours(1)};
  devices::UseVirtualClock(start);
  int first = Connect();
  int second = Connect();
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  Send(first, FindRequest());
  Send(second, FindRequest());

  DescriptorShortage shortage(1);
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(first), Seen::Answer);
  EXPECT_EQ(WhatCallerSees(second), Seen::Nothing);
  EXPECT_TRUE(WouldWake());
  ServePeerRequests();
  EXPECT_EQ(WhatCallerSees(second), Seen::Answer);
  EXPECT_EQ(devices::Now(), start);
  EXPECT_FALSE(WouldWake());
}

// A test tool's view of another process's dialog: the winuser.h calls on the
// handles that the window search gives.
class RemoteDialogTest : public RemoteWindowsTest {
 protected:
  void SetUp() override {
    RemoteWindowsTest::SetUp();
    peer_ = StartPeer("Quillon", DIALOG_PEER);
    dialog = FindRemoteWindow(nullptr, "Quillon");
    ASSERT_NE(dialog, nullptr);
  }

  std::unique_ptr<HelperProcess> peer_;
  HWND dialog = nullptr;
};

TEST_F(RemoteDialogTest, ControlsAreFoundByIdAndReadThroughTheWindowCalls) {
  using namespace dialog_peer;
  struct Case {
    int id;
    const char* text;
    BOOL enabled;
    BOOL visible;
  };
  for (Case c : {Case{kKeyEdit, kKeyText, TRUE, TRUE}, Case{kApplyButton, kApplyText, FALSE, TRUE},
                 Case{kHiddenLabel, kHiddenText, TRUE, FALSE}}) {
    HWND control = GetDlgItem(dialog, c.id);
    ASSERT_TRUE(IsRemoteWindow(control)) << c.id;
    const int length = static_cast<int>(std::strlen(c.text));
    char text[64] = "";
    EXPECT_EQ(GetWindowTextA(control, text, sizeof text), length) << c.id;
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(GetWindowTextLengthA(control), length) << c.id;
    EXPECT_EQ(GetDlgItemTextA(dialog, c.id, text, sizeof text), static_cast<UINT>(length)) << c.id;
    EXPECT_EQ(IsWindowEnabled(control), c.enabled) << c.id;
    EXPECT_EQ(IsWindowVisible(control), c.visible) << c.id;
  }
  EXPECT_NE(GetDlgItem(dialog, kKeyEdit), GetDlgItem(dialog, kApplyButton));
  EXPECT_EQ(GetDlgItem(dialog, kMissing), nullptr);
  char caption[16] = "";
  EXPECT_EQ(GetWindowTextA(dialog, caption, sizeof caption), 7);
  EXPECT_STREQ(caption, "Quillon");
}

TEST_F(RemoteDialogTest, TextIsCutToTheBufferWithoutSplittingACharacter) {
  HWND label = GetDlgItem(dialog, dialog_peer::kHiddenLabel);  // "키 저장": 3 + 1 + 3 + 3 bytes
  struct Case {
    int room;
    const char* text;
  };
  for (Case c : {Case{1, ""}, Case{3, ""}, Case{4, "키"}, Case{5, "키 "}, Case{7, "키 "},
                 Case{8, "키 저"}, Case{10, "키 저"}, Case{11, "키 저장"}}) {
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    LRESULT copied = SendMessageA(label, WM_GETTEXT, static_cast<WPARAM>(c.room),
                                  reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(copied, static_cast<LRESULT>(std::strlen(c.text))) << c.room;
    EXPECT_STREQ(buffer, c.text) << c.room;
  }
  char untouched[4] = "abc";
  EXPECT_EQ(GetWindowTextA(label, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST_F(RemoteDialogTest, IconsCrossAsTheResourceIdsTheyWereLoadedFrom) {
  using namespace dialog_peer;
  EXPECT_EQ(RemoteGetIconResourceId(GetDlgItem(dialog, kResourceIcon)), kIconResource);
  EXPECT_EQ(RemoteGetIconResourceId(GetDlgItem(dialog, kSystemIcon)),
            static_cast<int>(reinterpret_cast<std::uintptr_t>(IDI_WARNING)));
  EXPECT_EQ(RemoteGetIconResourceId(GetDlgItem(dialog, kKeyEdit)), 0) << "shows no icon";

  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, kSystemIcon), STM_GETICON, 0, 0), 0)
      << "a handle of another process would mean nothing here";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

// The window system's own items in the language that the peer, like this
// process, takes from the environment, and the item that the peer added.
TEST_F(RemoteDialogTest, SystemMenuCrossesAsItsTexts) {
  const SystemTexts& texts = SystemTextsOf(GetUserDefaultUILanguage());
  EXPECT_EQ(RemoteGetSystemMenuTexts(dialog),
            (std::vector<std::string>{texts.move, "", texts.close, "", dialog_peer::kAboutItem}));
  EXPECT_TRUE(RemoteGetSystemMenuTexts(GetDlgItem(dialog, dialog_peer::kKeyEdit)).empty())
      << "a control has no system menu";
}

// What a test tool clicks: the controls stand where the template puts them in
// the dialog, in pixels of the base units of the dialog's font (6 by 13 for
// the system font on the peer's null display).
TEST_F(RemoteDialogTest, ControlsStandWhereTheirProcessPlacesThem) {
  RECT frame{}, edit{};
  ASSERT_TRUE(GetWindowRect(dialog, &frame));
  ASSERT_TRUE(GetWindowRect(GetDlgItem(dialog, dialog_peer::kKeyEdit), &edit));
  // The template's 5, 5, 80, 12 dialog units.
  EXPECT_EQ(edit.left - frame.left, 8);
  EXPECT_EQ(edit.top - frame.top, 8);
  EXPECT_EQ(edit.right - edit.left, 120);
  EXPECT_EQ(edit.bottom - edit.top, 20);
  EXPECT_EQ(frame.right - frame.left, 300) << "200 dialog units";
  EXPECT_FALSE(GetWindowRect(dialog, nullptr));
}

TEST_F(RemoteDialogTest, ControlsOfAnEndedProcessAnswerAsWindowsThatAreGone) {
  HWND edit = GetDlgItem(dialog, dialog_peer::kKeyEdit);
  ASSERT_NE(edit, nullptr);
  peer_->CloseInput();
  ASSERT_EQ(peer_->Wait(), 0);

  char text[16] = "stale";
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetWindowTextA(edit, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_EQ(GetWindowTextLengthA(edit), 0);
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_FALSE(IsWindowVisible(edit));
  EXPECT_EQ(GetDlgItem(dialog, dialog_peer::kKeyEdit), nullptr);
  EXPECT_EQ(RemoteGetIconResourceId(GetDlgItem(dialog, dialog_peer::kSystemIcon)), 0);
  EXPECT_TRUE(RemoteGetSystemMenuTexts(dialog).empty());
  RECT rect{1, 2, 3, 4};
  EXPECT_FALSE(GetWindowRect(edit, &rect));
}

}  // namespace
