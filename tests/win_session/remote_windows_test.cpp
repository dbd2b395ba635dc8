// The window search across processes: a helper process with a dialog stands
// in for a running copy of a program.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/winuser.h"
#include "tests/win_session/session_fixture.h"

namespace {

using namespace win::user;

class RemoteWindowsTest : public SessionTest {
 protected:
  std::unique_ptr<HelperProcess> StartPeer(const std::string& title) {
    auto peer = std::make_unique<HelperProcess>(WINDOW_PEER, std::vector<std::string>{title});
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

TEST_F(RemoteWindowsTest, ProcessAnswersCallersOfItsOwnUserOnly) {
  auto peer = StartPeer("Quillon");
  const std::string socket = SocketOf(*peer);
  HelperProcess sameUser(WINDOW_CALLER, {socket, "Quillon"});
  EXPECT_EQ(sameUser.ReadLine(), "found");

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
           Case{"unknown op", with(good, [](auto& p) { p[0] = 9; })},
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

}  // namespace
