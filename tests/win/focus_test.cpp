// SPDX-License-Identifier: MIT
// Keyboard focus, activation, the owner's last active pop-up, and where keys go.
#include <vector>

#include "tests/win/headless_test.h"

namespace wintest {
namespace {

std::vector<MSG> received;

LRESULT CALLBACK Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
    received.push_back(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}});
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

class FocusTest : public HeadlessTest {
 protected:
  HWND top = nullptr;
  HWND first = nullptr;
  HWND second = nullptr;

  void SetUp() override {
    HeadlessTest::SetUp();
    received.clear();
    static const bool registered = [] {
      WNDCLASSA cls{};
      cls.lpfnWndProc = Recording;
      cls.lpszClassName = "Recording";
      return RegisterClassA(&cls) != 0;
    }();
    ASSERT_TRUE(registered);
    top = CreateWindowExA(0, "Recording", "Top", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                          nullptr, nullptr, nullptr);
    first = CreateWindowExA(0, "Recording", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                            reinterpret_cast<HMENU>(1), nullptr, nullptr);
    second = CreateWindowExA(0, "Recording", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top,
                             reinterpret_cast<HMENU>(2), nullptr, nullptr);
  }
};

TEST_F(FocusTest, DisabledWindowsTakeNoFocus) {
  ASSERT_EQ(SetFocus(first), top);
  EnableWindow(second, FALSE);
  EXPECT_EQ(SetFocus(second), nullptr);
  EXPECT_EQ(GetFocus(), first);
}

TEST_F(FocusTest, DisablingTheFocusWindowLeavesNoFocusAndKeysGoToTheActiveWindowAsSystemKeys) {
  SetFocus(first);
  EnableWindow(first, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  display::headless::PressKey('A');
  Pump();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].hwnd, top);
  EXPECT_EQ(received[0].message, static_cast<UINT>(WM_SYSKEYDOWN));
  EXPECT_EQ(received[1].message, static_cast<UINT>(WM_SYSKEYUP));
}

TEST_F(FocusTest, KeysGoToTheFocusWindowWithTheirKeyData) {
  SetFocus(second);
  win::PostKeyInput(WM_KEYDOWN, 'A', win::MakeKeyData(1, 0x1E, false, false, true, false));
  Pump();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].hwnd, second);
  EXPECT_EQ(received[0].wParam, static_cast<WPARAM>('A'));
  EXPECT_EQ(LOWORD(received[0].lParam), 1);
  EXPECT_EQ(HIWORD(received[0].lParam), 0x401E) << "scan code and the already-down bit";
  EXPECT_EQ(received[1].message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(received[1].wParam, static_cast<WPARAM>('a'));
}

TEST_F(FocusTest, ReactivatedWindowGetsItsFocusBack) {
  SetFocus(second);
  HWND popup = CreateWindowExA(0, "Recording", "Popup", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, top,
                               nullptr, nullptr, nullptr);
  EXPECT_EQ(GetActiveWindow(), popup);
  EXPECT_EQ(GetFocus(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), second);
}

TEST_F(FocusTest, LastActivePopupIsTheOwnedWindowActiveLast) {
  EXPECT_EQ(GetLastActivePopup(top), top);
  HWND popup = CreateWindowExA(0, "Recording", "Popup", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, top,
                               nullptr, nullptr, nullptr);
  HWND nested = CreateWindowExA(0, "Recording", "Nested", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                popup, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetLastActivePopup(top), nested);
  DestroyWindow(popup);
  EXPECT_FALSE(IsWindow(nested)) << "owned windows go with their owner";
  EXPECT_EQ(GetLastActivePopup(top), top);
}

TEST_F(FocusTest, FindWindowMatchesTheWholeTitle) {
  EXPECT_EQ(FindWindowA(nullptr, "Top"), top);
  EXPECT_EQ(FindWindowA("Recording", "Top"), top);
  EXPECT_EQ(FindWindowA(nullptr, "To"), nullptr);
  EXPECT_EQ(FindWindowA("Edit", "Top"), nullptr);
}

TEST_F(FocusTest, MinimiseAndRestore) {
  ShowWindow(top, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(top));
  EXPECT_TRUE(IsWindowVisible(top));
  ShowWindow(top, SW_RESTORE);
  EXPECT_FALSE(IsIconic(top));
  EXPECT_EQ(ShowWindow(top, SW_HIDE), TRUE);
  EXPECT_FALSE(IsWindowVisible(first)) << "children of a hidden window are not visible";
}

}  // namespace
}  // namespace wintest
