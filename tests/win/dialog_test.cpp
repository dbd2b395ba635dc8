// SPDX-License-Identifier: MIT
// Dialogs of the window system: creation from templates and the dialog
// manager's keys, driven through the message queue as a user would.
#include <vector>

#include "platform/win/commctrl.h"
#include "tests/win/headless_test.h"

namespace wintest {
namespace {

struct Command {
  int id;
  int code;
};
std::vector<Command> commands;

INT_PTR CALLBACK Recorder(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  commands.push_back(Command{LOWORD(wParam), HIWORD(wParam)});
  if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
  return TRUE;
}

class DialogTest : public HeadlessTest {
 protected:
  HWND dialog = nullptr;

  void SetUp() override {
    HeadlessTest::SetUp();
    commands.clear();
    dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, Recorder, 0);
    ASSERT_NE(dialog, nullptr);
  }

  void Pump() { HeadlessTest::Pump(dialog); }

  void Key(UINT vk) {
    display::headless::PressKey(vk);
    Pump();
  }
};

TEST_F(DialogTest, TemplateGivesControlsWithIdsTextsAndStyles) {
  EXPECT_TRUE(IsWindowVisible(dialog));
  EXPECT_EQ(GetActiveWindow(), dialog);
  char text[32];
  GetWindowTextA(dialog, text, sizeof(text));
  EXPECT_STREQ(text, "Form");
  GetWindowTextA(GetDlgItem(dialog, 12), text, sizeof(text));
  EXPECT_STREQ(text, "fixed");
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dialog, 14)), 14);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 13)));
  EXPECT_TRUE(GetWindowLongPtrA(GetDlgItem(dialog, 11), GWL_STYLE) & ES_NUMBER);
  EXPECT_NE(SendMessageA(GetDlgItem(dialog, 15), STM_GETICON, 0, 0), 0) << "icon #128 loaded";
  // The first enabled tab stop has the focus.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10));
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_GT(client.right, 200) << "dialog units become pixels";
}

TEST_F(DialogTest, TabVisitsEnabledTabStopsInTemplateOrderAndWraps) {
  std::vector<int> visited;
  for (int i = 0; i < 5; ++i) {
    Key(VK_TAB);
    visited.push_back(GetDlgCtrlID(GetFocus()));
  }
  EXPECT_EQ(visited, (std::vector<int>{11, 12, 14, 10, 11}));
}

TEST_F(DialogTest, ShiftTabGoesBackwards) {
  display::headless::KeyDown(VK_SHIFT);
  Key(VK_TAB);
  display::headless::KeyUp(VK_SHIFT);
  Pump();
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), 14);
}

TEST_F(DialogTest, TabIntoAnEditSelectsItsText) {
  SetWindowTextA(GetDlgItem(dialog, 11), "1234");
  Key(VK_TAB);
  DWORD start = 9, end = 9;
  SendMessageA(GetDlgItem(dialog, 11), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 4u);
}

TEST_F(DialogTest, EscapeAndEnterBecomeCancelAndDefaultCommands) {
  Key(VK_ESCAPE);
  Key(VK_RETURN);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].id, IDCANCEL);
  EXPECT_EQ(commands[1].id, IDOK) << "no default button: IDOK";
}

TEST_F(DialogTest, EnterOnAFocusedPushButtonClicksIt) {
  SetFocus(GetDlgItem(dialog, 14));
  Key(VK_RETURN);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 14);
  EXPECT_EQ(commands[0].code, BN_CLICKED);
}

TEST_F(DialogTest, EnterDoesNothingWhenTheDefaultButtonIsDisabled) {
  SendMessageA(dialog, DM_SETDEFID, 13, 0);
  Key(VK_RETURN);
  EXPECT_TRUE(commands.empty());
}

TEST_F(DialogTest, ClicksReachOnlyEnabledButtons) {
  win::PostClick(GetDlgItem(dialog, 13));
  win::PostClick(GetDlgItem(dialog, 14));
  Pump();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 14);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 14)) << "a clicked button takes the focus";
}

TEST_F(DialogTest, SpaceOnAFocusedButtonClicksItOnRelease) {
  SetFocus(GetDlgItem(dialog, 14));
  display::headless::KeyDown(VK_SPACE);
  Pump();
  EXPECT_TRUE(commands.empty());
  display::headless::KeyUp(VK_SPACE);
  Pump();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, 14);
}

TEST_F(DialogTest, CloseBoxSendsCancel) {
  win::PostSysCommand(dialog, SC_CLOSE);
  Pump();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, IDCANCEL);
}

TEST_F(DialogTest, AltF4ClosesLikeTheCloseBox) {
  SetFocus(GetDlgItem(dialog, 11));
  display::headless::KeyDown(VK_F4, true);
  Pump();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].id, IDCANCEL);
}

TEST_F(DialogTest, ATemplateWithAnUnknownControlClassGivesNoDialog) {
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(201), nullptr, Recorder, 0), nullptr);
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(999), nullptr, Recorder, 0), nullptr);
  EXPECT_EQ(FindWindowA(nullptr, nullptr), dialog) << "nothing else was left";
}

// Keyboard cues (focus rectangles, underlined mnemonics): what every window
// of the dialog answers to WM_QUERYUISTATE, which the display draws from.
WORD CuesHidden(HWND hwnd) { return static_cast<WORD>(SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0)); }

// The same answer from the dialog and from each of its controls.
void ExpectCuesHidden(HWND dialog, WORD hidden) {
  EXPECT_EQ(CuesHidden(dialog), hidden);
  for (int id : {10, 11, 12, 13, 14, 15, 16})
    EXPECT_EQ(CuesHidden(GetDlgItem(dialog, id)), hidden) << id;
}

constexpr WORD kAllCuesHidden = UISF_HIDEFOCUS | UISF_HIDEACCEL;

TEST_F(DialogTest, CuesStayHiddenUntilTabShowsTheFocusAndAltShowsThemAll) {
  // Opened after a click: no cue shows.
  display::headless::ClickInActiveWindow(14);
  Pump();
  HWND clicked = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), dialog, Recorder, 0);
  ASSERT_NE(clicked, nullptr);
  ExpectCuesHidden(clicked, kAllCuesHidden);
  const WORD otherDialog = CuesHidden(dialog);

  display::headless::PressKey(VK_TAB);
  HeadlessTest::Pump(clicked);
  ExpectCuesHidden(clicked, UISF_HIDEACCEL);
  EXPECT_EQ(CuesHidden(dialog), otherDialog) << "the other dialog keeps its own";

  display::headless::PressKey(VK_MENU, true);
  HeadlessTest::Pump(clicked);
  ExpectCuesHidden(clicked, 0);

  // Once shown, the mouse does not hide them again.
  display::headless::ClickInActiveWindow(14);
  HeadlessTest::Pump(clicked);
  ExpectCuesHidden(clicked, 0);
}

TEST_F(DialogTest, ADialogOpenedByAKeyShowsItsCuesFromTheStart) {
  display::headless::PressKey(VK_SPACE);
  Pump();
  HWND keyed = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), dialog, Recorder, 0);
  ASSERT_NE(keyed, nullptr);
  ExpectCuesHidden(keyed, 0);
  // A control made afterwards shows them as its dialog does.
  HWND late = CreateWindowExA(0, "Button", "Late", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, keyed,
                              nullptr, nullptr, nullptr);
  EXPECT_EQ(CuesHidden(late), 0);
}

}  // namespace
}  // namespace wintest
