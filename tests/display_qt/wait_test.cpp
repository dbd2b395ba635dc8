// SPDX-License-Identifier: MIT
// The wait for input: Qt's event loop runs until the window system's queue
// has input, a descriptor is readable or the deadline passes, also in a
// nested modal loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QWindow>

#include "platform/devices/clock.h"
#include "platform/win/kernel.h"
#include "test_dialog.h"
#include "x_desktop.h"

namespace xtest {
namespace {

using namespace std::chrono_literals;

void DrainQueue() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

TEST(WaitTest, NothingCanComeWithoutAWindowADescriptorOrADeadline) {
  REQUIRE_DESKTOP();
  EXPECT_EQ(Display().WaitForInput(devices::TimePoint::max(), -1), win::WaitResult::NothingCanCome);
}

TEST(WaitTest, AReadableDescriptorEndsIt) {
  REQUIRE_DESKTOP();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x", 1), 1);
  auto deadline = devices::Now() + 10s;
  EXPECT_EQ(Display().WaitForInput(deadline, fds[0]), win::WaitResult::Woken);
  EXPECT_LT(devices::Now(), deadline);
  close(fds[0]);
  close(fds[1]);
}

TEST(WaitTest, TheDeadlineEndsIt) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Shown());
  DrainQueue();
  auto deadline = devices::Now() + 30ms;
  EXPECT_EQ(Display().WaitForInput(deadline, -1), win::WaitResult::Woken);
  EXPECT_GE(devices::Now(), deadline);
}

TEST(WaitTest, InputEndsIt) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Shown());
  DrainQueue();
  ASSERT_EQ(RunTool({"xdotool", "key", "a"}), 0);
  auto deadline = devices::Now() + 10s;
  EXPECT_EQ(Display().WaitForInput(deadline, -1), win::WaitResult::Woken);
  EXPECT_LT(devices::Now(), deadline);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYDOWN));
}

// A handler that pauses (here: the test, between messages) keeps the window
// alive: the keys that arrive meanwhile are taken from the desktop and queued
// for afterwards, in order, and none reaches the dialog inside the pause.
TEST(WaitTest, KeysDuringAPauseAreQueuedForAfterwards) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Shown());
  DrainQueue();
  dialog.keys.clear();
  ASSERT_EQ(RunTool({"xdotool", "key", "a", "key", "b"}), 0);
  MSG msg;
  for (int pause = 0; pause < 200 && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); ++pause) {
    Sleep(50);
  }
  Sleep(200);  // the keys were sent together; the rest follow the first at once
  EXPECT_TRUE(dialog.keys.empty()) << "a key was handled inside a pause";

  std::vector<MSG> queued;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) queued.push_back(msg);
  ASSERT_EQ(queued.size(), 4u);
  const std::pair<UINT, WPARAM> expected[] = {
      {WM_KEYDOWN, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYDOWN, 'B'}, {WM_KEYUP, 'B'}};
  for (std::size_t i = 0; i < queued.size(); ++i) {
    EXPECT_EQ(queued[i].message, expected[i].first) << i;
    EXPECT_EQ(queued[i].wParam, expected[i].second) << i;
    DispatchMessageA(&queued[i]);
  }
  EXPECT_EQ(dialog.keys.size(), 4u);
}

// A message box over the dialog runs a modal loop of its own; it is answered
// by a real click on its button, found once the box is on the screen, with a
// screenshot of both left for a person to look at. A click on the dialog,
// disabled meanwhile, goes nowhere. Should the click on the box go astray,
// the quit message ends the box after ten seconds and the test fails.
TEST(WaitTest, ANestedModalLoopTakesInputToo) {
  REQUIRE_DESKTOP("xdotool", "import");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  SetWindowTextA(dialog.Item(kRedEdit), "CTRL+A->B");
  const devices::TimePoint giveUp = devices::Now() + 10s;
  bool clicked = false;
  std::function<void()> answer = [&] {
    HWND box = GetActiveWindow();
    QWidget* ok = box != dialog.Hwnd() ? Display().WidgetOf(GetDlgItem(box, IDOK)) : nullptr;
    if (ok != nullptr && ok->window()->windowHandle() &&
        ok->window()->windowHandle()->isExposed()) {
      RunTool({"import", "-window", "root", ArtifactPath("dialog_and_message_box.png")});
      clicked = ClickOn(dialog.Widget(kButton)) && ClickOn(ok);
    } else if (devices::Now() < giveUp) {
      devices::Schedule(devices::Now() + 20ms, answer);
    } else {
      PostQuitMessage(0);
    }
  };
  devices::Schedule(devices::Now(), answer);
  int result = MessageBoxA(dialog.Hwnd(), "valid value is 500(ms)~5000(ms)", "Test",
                           MB_OK | MB_ICONEXCLAMATION);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(result, IDOK);
  EXPECT_FALSE(dialog.Notified(WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED)));
  EXPECT_TRUE(IsWindowEnabled(dialog.Hwnd()));
  EXPECT_GT(QImage(QString::fromStdString(ArtifactPath("dialog_and_message_box.png"))).width(), 0);
}

}  // namespace
}  // namespace xtest
