// SPDX-License-Identifier: MIT
// Real X clicks arriving as the controls' notifications, and the system menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTreeWidget>

#include "platform/win/commctrl.h"
#include "test_dialog.h"
#include "x_desktop.h"

namespace xtest {
namespace {

TEST(MouseInputTest, ButtonClickNotifiesTheDialogAndTakesTheFocus) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  ASSERT_TRUE(ClickOn(dialog.Widget(kButton)));
  ASSERT_TRUE(
      PumpUntil([&] { return dialog.Notified(WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED)); }));
  EXPECT_EQ(GetFocus(), dialog.Item(kButton));
  EXPECT_TRUE(PumpUntil([&] { return dialog.Widget(kButton)->hasFocus(); }));
}

TEST(MouseInputTest, DisabledButtonTakesNoClick) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  EnableWindow(dialog.Item(kButton), FALSE);
  ASSERT_TRUE(PumpUntil([&] { return !dialog.Widget(kButton)->isEnabled(); }));
  ASSERT_TRUE(ClickOn(dialog.Widget(kButton)));
  // X delivers in order: once the later click on the list has come, the
  // first would have too.
  ASSERT_TRUE(ClickOn(dialog.Widget(kList)));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == dialog.Item(kList); }));
  EXPECT_FALSE(dialog.Notified(WM_COMMAND, MAKEWPARAM(kButton, BN_CLICKED)));
}

TEST(MouseInputTest, ListRowClickSelectsTheRow) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  auto* list = qobject_cast<QTreeWidget*>(dialog.Widget(kList));
  ASSERT_NE(list, nullptr);
  QRect row = list->visualItemRect(list->topLevelItem(2));
  ASSERT_TRUE(ClickAt(list->viewport(), row.center()));
  ASSERT_TRUE(PumpUntil([&] { return dialog.Notified(WM_NOTIFY, MAKEWPARAM(kList, 0)); }));
  EXPECT_EQ(
      SendMessageA(dialog.Item(kList), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2);
  EXPECT_EQ(GetFocus(), dialog.Item(kList));
  EXPECT_TRUE(PumpUntil([&] { return list->selectionModel()->isRowSelected(2, QModelIndex()); }));
}

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

TEST(SystemMenuTest, AltSpaceOpensItAndTheChoiceComesBackAsASystemCommand) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  ASSERT_EQ(RunTool({"xdotool", "keydown", "Alt_L", "key", "space", "keyup", "Alt_L"}), 0);
  ASSERT_TRUE(PumpUntil([] { return OpenMenu() != nullptr && OpenMenu()->isVisible(); }));
  HMENU menu = GetSystemMenu(dialog.Hwnd(), FALSE);
  EXPECT_EQ(OpenMenu()->actions().size(), GetMenuItemCount(menu));
  // "&Close" ("닫기(&C)" in Korean): its mnemonic chooses it.
  ASSERT_EQ(RunTool({"xdotool", "key", "c"}), 0);
  ASSERT_TRUE(PumpUntil([&] { return dialog.Notified(WM_SYSCOMMAND, SC_CLOSE); }));
  // The default handling of SC_CLOSE is the dialog's Cancel.
  EXPECT_TRUE(
      PumpUntil([&] { return dialog.Notified(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); }));
  EXPECT_TRUE(dialog.keys.empty() || dialog.keys.back().wParam != 'C') << "the menu took the key";
}

TEST(SystemMenuTest, RightClickOpensIt) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  // Below the list, where no control is.
  ASSERT_TRUE(ClickAt(dialog.Widget(), QPoint(20, dialog.Widget()->height() - 8), 3));
  ASSERT_TRUE(PumpUntil([] { return OpenMenu() != nullptr && OpenMenu()->isVisible(); }));
  ASSERT_EQ(RunTool({"xdotool", "key", "Escape"}), 0);
  ASSERT_TRUE(PumpUntil([] { return OpenMenu() == nullptr; }));
  EXPECT_TRUE(dialog.keys.empty()) << "the menu took the key";
  EXPECT_TRUE(dialog.notices.empty());
}

}  // namespace
}  // namespace xtest
