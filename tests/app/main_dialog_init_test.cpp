// SPDX-License-Identifier: MIT
// The main dialog's initialisation and its way out through the OK action.
#include <string>
#include <vector>

#include "tests/app/main_dialog_fixture.h"

namespace apptest {
namespace {

using display::headless::MessageBoxesShown;

TEST_F(MainDialogTest, WithoutADeviceTheDialogOpensDisconnectedWithTheFullPresetList) {
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_EQ(Text(dlg), "Quillon");
    EXPECT_TRUE(Disconnected(dlg));
    EXPECT_FALSE(DeviceControlsEnabled(dlg));
    EXPECT_FALSE(dlg.m_btnApply.IsWindowEnabled());
    EXPECT_EQ(Text(dlg.m_editDelay), "") << "the 0 of the first data exchange is cleared";
    EXPECT_EQ(dlg.m_nSelectedItem, -1);
    EXPECT_EQ(dlg.m_nProtocol, KEY_MODE_NONE);

    EXPECT_EQ(dlg.m_listKeys.GetExtendedStyle(), static_cast<DWORD>(LVS_EX_FULLROWSELECT));
    ASSERT_EQ(dlg.m_listKeys.GetItemCount(), 21);
    EXPECT_EQ(dlg.m_listKeys.GetItemText(0, 0), "Space");
    EXPECT_EQ(dlg.m_listKeys.GetItemText(14, 0), "Command(WIN)+[");
    EXPECT_EQ(dlg.m_listKeys.GetItemText(20, 0), "G mode B->>A");

    EXPECT_EQ(dlg.GetIcon(TRUE), dlg.m_hIcon);
    EXPECT_EQ(dlg.GetIcon(FALSE), dlg.m_hIcon);
  });
  EXPECT_TRUE(MessageBoxesShown().empty()) << "a missing device is no error to report";
}

TEST_F(MainDialogTest, VersionLabelShowsTheBuildsFileVersion) {
  RunDialog([&](CQuillonDlg& dlg) {
    CString label;
    dlg.GetDlgItemText(IDC_STATIC_VERSION, label);
    EXPECT_EQ(label, "Version " QUILLON_VERSION);
  });
}

TEST_F(MainDialogTest, SystemMenuEndsWithTheAboutItem) {
  RunDialog([&](CQuillonDlg& dlg) {
    CMenu* menu = dlg.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    int count = static_cast<int>(menu->GetMenuItemCount());
    ASSERT_GE(count, 2);
    EXPECT_EQ(menu->GetMenuItemID(count - 2), 0u) << "a separator";
    EXPECT_EQ(menu->GetMenuItemID(count - 1), static_cast<UINT>(IDM_ABOUTBOX));
    CString text;
    menu->GetMenuString(count - 1, text, MF_BYPOSITION);
    EXPECT_EQ(text, "Quillon 정보(&A)...");
  });
}

// Enter runs the dialog's OK action, which validates the delay box: a bad
// value brings the class library's message and the dialog stays open.
TEST_F(MainDialogTest, EnterWithABadDelayShowsTheMessageAndKeepsTheDialog) {
  struct Case {
    const char* delay;
    const char* message;
  };
  const Case cases[] = {
      {"", "정수를 입력하십시오."},
      {"499", "500에서 5000 사이의 정수를 입력하십시오."},
      {"5001", "500에서 5000 사이의 정수를 입력하십시오."},
  };
  for (const Case& c : cases) {
    std::size_t boxesBefore = MessageBoxesShown().size();
    bool stillOpen = false;
    INT_PTR result = RunDialog([&](CQuillonDlg& dlg) {
      dlg.m_editDelay.SetWindowText(c.delay);
      display::headless::PressKey(VK_RETURN);
      Then([] { display::headless::ClickInActiveWindow(IDOK); });
      Then([&] { stillOpen = IsWindow(dlg.m_hWnd) && dlg.IsWindowVisible(); });
    });
    // RunDialog's Cancel only comes once the dialog has waited again; by then
    // the message has been answered.
    ASSERT_EQ(MessageBoxesShown().size(), boxesBefore + 1) << c.delay;
    EXPECT_EQ(MessageBoxesShown().back().info.text, c.message);
    EXPECT_TRUE(stillOpen) << c.delay;
    EXPECT_EQ(result, IDCANCEL) << c.delay;
  }
}

TEST_F(MainDialogTest, EnterWithAValidDelayEndsTheDialog) {
  CQuillonDlg dlg;
  Then([&] {
    dlg.m_editDelay.SetWindowText("1000");
    display::headless::PressKey(VK_RETURN);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nDelay, 1000);
  EXPECT_TRUE(MessageBoxesShown().empty());
}

}  // namespace
}  // namespace apptest
