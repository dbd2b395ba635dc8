// SPDX-License-Identifier: MIT
// Message boxes: what they show and how each key or button answers them.
#include <string>

#include "tests/win/headless_test.h"

namespace wintest {
namespace {

using display::headless::MessageBoxesShown;

class MessageBoxTest : public HeadlessTest {
 protected:
  HWND owner = nullptr;

  void SetUp() override {
    HeadlessTest::SetUp();
    owner = CreateWindowExA(0, "Static", "Owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
  }
};

TEST_F(MessageBoxTest, ShowsCaptionTextAndIconAndDisablesItsOwnerMeanwhile) {
  bool ownerEnabledMeanwhile = true;
  std::string shownText;
  Then([&] {
    HWND box = GetActiveWindow();
    ownerEnabledMeanwhile = IsWindowEnabled(owner);
    char text[64];
    GetWindowTextA(GetDlgItem(box, IDC_MSGBOX_TEXT), text, sizeof(text));
    shownText = text;
    win::ImageData icon;
    EXPECT_TRUE(win::GetIconImage(
        reinterpret_cast<HICON>(SendMessageA(GetDlgItem(box, IDC_MSGBOX_ICON), STM_GETICON, 0, 0)), &icon));
    EXPECT_EQ(icon.systemIcon, 32515) << "the exclamation icon";
    display::headless::ClickInActiveWindow(IDOK);
  });
  EXPECT_EQ(MessageBoxA(owner, "정수를 입력하십시오.", "app", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_FALSE(ownerEnabledMeanwhile);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(shownText, "정수를 입력하십시오.");
  ASSERT_EQ(MessageBoxesShown().size(), 1u);
  EXPECT_EQ(MessageBoxesShown()[0].info.caption, "app");
  EXPECT_EQ(MessageBoxesShown()[0].info.owner, owner);
  EXPECT_EQ(MessageBoxesShown()[0].info.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
}

struct KeyAnswer {
  UINT type;
  UINT key;
  int expected;
};

class MessageBoxKeyTest : public MessageBoxTest, public ::testing::WithParamInterface<KeyAnswer> {};

TEST_P(MessageBoxKeyTest, KeyAnswersTheBox) {
  const KeyAnswer& answer = GetParam();
  Then([&] { display::headless::PressKey(answer.key); });
  // A key that does not answer leaves the box up; Enter then takes the default.
  Then([] { display::headless::PressKey(VK_RETURN); });
  EXPECT_EQ(MessageBoxA(owner, "?", "app", answer.type), answer.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MessageBoxKeyTest,
    ::testing::Values(KeyAnswer{MB_OK, VK_ESCAPE, IDOK},             // Esc answers an OK box with OK
                      KeyAnswer{MB_OKCANCEL, VK_ESCAPE, IDCANCEL},
                      KeyAnswer{MB_YESNO, VK_ESCAPE, IDYES},         // ignored, then Enter: Yes
                      KeyAnswer{MB_YESNO | MB_DEFBUTTON2, VK_SPACE, IDNO},  // the focused default
                      KeyAnswer{MB_OKCANCEL | MB_DEFBUTTON2, VK_RETURN, IDCANCEL}));

TEST_F(MessageBoxTest, NestedBoxesAreAnsweredInnermostFirst) {
  int inner = 0;
  Then([&] {
    inner = MessageBoxA(GetActiveWindow(), "inner", "app", MB_OKCANCEL);
    display::headless::PressKey(VK_RETURN);
  });
  Then([] { display::headless::PressKey(VK_ESCAPE); });
  EXPECT_EQ(MessageBoxA(owner, "outer", "app", MB_OK), IDOK);
  EXPECT_EQ(inner, IDCANCEL);
  EXPECT_EQ(GetLastActivePopup(owner), owner);
}

}  // namespace
}  // namespace wintest
