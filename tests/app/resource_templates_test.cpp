// SPDX-License-Identifier: MIT
// What the other dialogs' templates must give their dialogs.
#include "tests/app/main_dialog_fixture.h"

namespace apptest {
namespace {

INT_PTR CALLBACK Plain(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The capture dialog receives the keys itself only while none of its
// controls can take the focus, and Enter must not end it.
TEST_F(MainDialogTest, TheCaptureDialogOpensWithTheFocusOnItself) {
  HWND dialog =
      CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_CUSTOM_KEY_DIALOG), nullptr, Plain, 0);
  ASSERT_NE(dialog, nullptr);
  SetFocus(dialog);
  for (int id : {IDC_BTN_RETRY, IDC_EDIT_KEY_VALUE, IDC_BTN_CAPTURE_OK, IDC_BTN_CAPTURE_CANCEL}) {
    HWND control = GetDlgItem(dialog, id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_FALSE(IsWindowEnabled(control)) << id;
  }
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), nullptr) << "no control can take the focus";
  EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDOK)
      << "no default button of its own";
  EXPECT_EQ(GetDlgItem(dialog, IDOK), nullptr);
  EXPECT_FALSE(GetWindowLongPtrA(dialog, GWL_STYLE) & WS_SYSMENU) << "no close box";
  DestroyWindow(dialog);
}

TEST_F(MainDialogTest, TheAboutBoxShowsTheApplicationIcon) {
  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_ABOUTBOX), nullptr, Plain, 0);
  ASSERT_NE(dialog, nullptr);
  char caption[64] = "";
  GetWindowTextA(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, "Quillon 정보");
  HWND icon = GetWindow(dialog, GW_CHILD);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)),
            LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME)));
  EXPECT_NE(GetDlgItem(dialog, IDOK), nullptr);
  DestroyWindow(dialog);
}

TEST_F(MainDialogTest, StatusIconsAre32By32) {
  for (int id : {IDI_CONNECTED, IDI_DISCONNECTED}) {
    win::ImageData image;
    ASSERT_TRUE(
        win::GetIconImage(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id)), &image));
    EXPECT_EQ(image.width, 32) << id;
    EXPECT_EQ(image.height, 32) << id;
  }
}

}  // namespace
}  // namespace apptest
