// SPDX-License-Identifier: MIT
// Start-up as real processes of one login session: the program's own entry
// and start-up on a display that the test follows and drives through pipes,
// with simulated devices. Each test has a session of its own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/winuser.h"
#include "res/resource.h"
#include "tests/win_session/session_fixture.h"

namespace {

bool Saw(const HelperProcess& process, const std::string& line) {
  const std::vector<std::string>& seen = process.Seen();
  return std::find(seen.begin(), seen.end(), line) != seen.end();
}

class StartUpTest : public SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    setenv("QUILLON_HID", "sim:" SIM_DEVICES, 1);
  }

  void TearDown() override {
    unsetenv("QUILLON_HID");
    SessionTest::TearDown();
  }

  static std::unique_ptr<HelperProcess> Start(std::vector<std::string> args = {}, int gate = -1) {
    return std::make_unique<HelperProcess>(QUILLON, args, gate);
  }

  // A copy whose main dialog is up and waits for the user.
  static std::unique_ptr<HelperProcess> StartFirstCopy() {
    auto copy = Start();
    EXPECT_TRUE(copy->ReadUntil("idle"));
    EXPECT_TRUE(Saw(*copy, "shown Quillon"));
    return copy;
  }

  // A copy started while another runs: it shows nothing and ends.
  static void StartSecondCopy() {
    auto second = Start();
    EXPECT_FALSE(second->ReadUntil("idle"));
    EXPECT_TRUE(second->Seen().empty()) << second->Seen().front();
    EXPECT_EQ(second->WaitForEnd(), 0);
  }

  // Whatever way the copy is left, its end ends the process.
  static void Finish(HelperProcess& copy) {
    copy.CloseInput();
    EXPECT_EQ(copy.WaitForEnd(), 0);
  }
};

// The running copy's window comes forward: restored first when minimised,
// and its last active pop-up, when it has one, brought to the front.
TEST_F(StartUpTest, ASecondStartBringsTheRunningCopyForwardAndEnds) {
  struct Case {
    std::vector<std::string> before;  // commands to the running copy
    std::vector<std::string> then;    // what the running copy shows on the second start
  };
  const Case cases[] = {
      {{}, {"raised Quillon"}},
      {{"minimise"}, {"shown Quillon", "raised Quillon"}},
      {{"about"}, {"raised Quillon 정보"}},
      {{"capture"}, {"raised Custom Key"}},
      // A message box is captioned with the application's name, the program's file name.
      {{"delay 1"}, {"raised quillon"}},
      {{"minimise", "about"}, {"shown Quillon", "raised Quillon 정보"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.then.back());
    auto first = StartFirstCopy();
    for (const std::string& command : c.before) {
      first->Send(command);
      ASSERT_TRUE(first->ReadUntil("idle")) << command;
    }
    StartSecondCopy();
    for (const std::string& line : c.then) EXPECT_TRUE(first->ReadUntil(line)) << line;
    Finish(*first);
  }
}

// What a user sees of the running copy, read from another process: it found
// the simulated capture key, connected and identified it.
TEST_F(StartUpTest, TheRunningCopysDialogCanBeReadFromAnotherProcess) {
  auto first = StartFirstCopy();
  HWND main = FindWindowA(nullptr, "Quillon");
  ASSERT_NE(main, nullptr);
  auto text = [main](int id) {
    char buffer[64] = "";
    GetWindowTextA(GetDlgItem(main, id), buffer, sizeof buffer);
    return std::string(buffer);
  };
  EXPECT_EQ(text(IDC_STATIC_VERSION), "Version " QUILLON_VERSION);
  EXPECT_EQ(text(IDC_EDIT_CURRENT_KEY), "CTRL+L");
  EXPECT_EQ(text(IDC_STATIC_DELAY), "1000");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(main, IDC_BTN_CLOSE)));
  Finish(*first);
}

TEST_F(StartUpTest, TenSimultaneousStartsLeaveExactlyOneDialog) {
  int gate[2];
  ASSERT_EQ(pipe2(gate, O_CLOEXEC), 0);
  std::vector<std::unique_ptr<HelperProcess>> copies;
  for (int i = 0; i < 10; ++i) copies.push_back(Start({"--gate"}, gate[0]));
  close(gate[0]);
  close(gate[1]);  // every copy starts now

  std::vector<HelperProcess*> running;
  for (auto& copy : copies) {
    if (copy->ReadUntil("idle")) {
      running.push_back(copy.get());
    } else {
      EXPECT_FALSE(Saw(*copy, "shown Quillon"));
      EXPECT_EQ(copy->WaitForEnd(), 0);
    }
  }
  ASSERT_EQ(running.size(), 1u);
  EXPECT_TRUE(Saw(*running.front(), "shown Quillon"));
  Finish(*running.front());
}

TEST_F(StartUpTest, EveryWayOutOfTheDialogEndsTheProcess) {
  for (const char* way : {"close", "escape", "closebox"}) {
    SCOPED_TRACE(way);
    auto copy = StartFirstCopy();
    copy->Send(way);
    EXPECT_TRUE(copy->ReadUntil("hidden Quillon"));
    EXPECT_EQ(copy->WaitForEnd(), 0);
    // The mutex went with the process: the next start is a first copy again.
  }
}

// Started by root with a user's environment (sudo -E keeps HOME and drops
// XDG_RUNTIME_DIR), the program leaves the user's home as it is, and runs.
TEST_F(StartUpTest, ARootStartWithAUsersHomeLeavesTheHomeAsItIs) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  const std::string home = Runtime() + "/home";
  ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
  ASSERT_EQ(chown(home.c_str(), 65534, 65534), 0);
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CACHE_HOME");
  unsetenv("XDG_RUNTIME_DIR");
  auto copy = StartFirstCopy();
  EXPECT_TRUE(std::filesystem::is_empty(home));
  Finish(*copy);
  EXPECT_TRUE(std::filesystem::is_empty(home));
}

}  // namespace
