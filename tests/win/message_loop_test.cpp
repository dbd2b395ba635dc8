// SPDX-License-Identifier: MIT
// The message loop: the quit message, waits that nothing can end, clock
// events and device notices during waits.
#include "platform/win/device_notice_pump.h"
#include "tests/win/headless_test.h"

namespace wintest {
namespace {

using devices::Millis;

class MessageLoopTest : public HeadlessTest {};

TEST_F(MessageLoopTest, QuitEndsAMessageBoxAndStaysPostedForOuterLoops) {
  Then([] { PostQuitMessage(3); });
  EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), 0);
  MSG msg;
  ASSERT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(MessageLoopTest, MessagesPostedBeforeTheQuitComeFirst) {
  PostQuitMessage(0);
  PostMessageA(nullptr, WM_USER, 0, 0);
  MSG msg;
  ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
}

TEST_F(MessageLoopTest, AWaitNothingCanEndEndsTheLoopsInsteadOfHanging) {
  int stalls = 0;
  display::headless::SetStallHandler([&] { ++stalls; });
  EXPECT_EQ(MessageBoxA(nullptr, "nobody answers", "caption", MB_OK), 0);
  EXPECT_EQ(stalls, 1);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << "outer loops end too";
}

TEST_F(MessageLoopTest, ClockEventsRunWhileTheLoopWaits) {
  devices::TimePoint start = devices::Now();
  devices::Schedule(start + Millis(1500), [] { PostQuitMessage(0); });
  MSG msg;
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(devices::Now() - start, Millis(1500));
}

TEST_F(MessageLoopTest, DeviceNoticesAreCollectedOnEveryTurnOfAWait) {
  int turns = 0;
  source->onTake = [&] { ++turns; };
  Then([] {});
  Then([] { PostQuitMessage(0); });
  MSG msg;
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_GE(turns, 2);
}

TEST_F(MessageLoopTest, TranslateMessageTurnsKeysIntoCharacters) {
  MSG down{nullptr, WM_KEYDOWN, '7', 0, 0, POINT{0, 0}};
  EXPECT_TRUE(TranslateMessage(&down));
  down.wParam = VK_F5;
  EXPECT_FALSE(TranslateMessage(&down));
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('7'));
}

}  // namespace
}  // namespace wintest
