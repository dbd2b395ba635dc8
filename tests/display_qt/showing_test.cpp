// SPDX-License-Identifier: MIT
// What the desktop shows follows the window system's state: places from
// dialog units, colours from the parent's colour handler, icons, the shown,
// minimised and active state.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWindow>

#include "platform/win/commctrl.h"
#include "platform/win/resources.h"
#include "test_dialog.h"
#include "x_desktop.h"

namespace xtest {
namespace {

QRect DialogUnits(HWND dialog, int x, int y, int cx, int cy) {
  RECT r{x, y, x + cx, y + cy};
  MapDialogRect(dialog, &r);
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

TEST(ShowingTest, ControlsArePlacedFromDialogUnitsOfThePinnedFont) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  // 9-point "MS Shell Dlg" is Nanum Gothic of 12 pixels: 7 by 14 pixels a base unit.
  EXPECT_EQ(dialog.Widget()->size(), QSize((220 * 7 + 2) / 4, (140 * 14 + 4) / 8));
  const win::DialogTemplate* tmpl =
      win::FindDialogTemplate(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kControlsDialog));
  ASSERT_NE(tmpl, nullptr);
  for (const win::DialogItemTemplate& item : tmpl->items) {
    if (item.id < 0) continue;
    SCOPED_TRACE(item.id);
    EXPECT_EQ(dialog.Widget(item.id)->geometry(),
              DialogUnits(dialog.Hwnd(), item.x, item.y, item.cx, item.cy));
  }
  // The template's 8-point "Segoe UI Symbol" is DejaVu Sans of 11 pixels: 7 by 13.
  TestDialog keys(kKeysDialog);
  ASSERT_TRUE(keys.Shown());
  EXPECT_EQ(keys.Widget()->size(), QSize((160 * 7 + 2) / 4, (60 * 13 + 4) / 8));
}

// The desktop's frame offers the boxes that the window's style asks for and
// no others, and a window without a sizing border keeps its size: the hints
// Qt passes on to the window manager, and under Wayland to the compositor.
TEST(ShowingTest, FrameHintsFollowTheStyle) {
  REQUIRE_DESKTOP();
  TestDialog keys(kKeysDialog);          // caption only
  TestDialog controls(kControlsDialog);  // caption, system menu, minimise box
  ASSERT_TRUE(keys.Shown());
  ASSERT_TRUE(controls.Shown());
  struct Case {
    const char* name;
    QWidget* window;
    bool close, minimise;
  } cases[] = {{"caption only", keys.Widget(), false, false},
               {"system menu and minimise box", controls.Widget(), true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qt::WindowFlags flags = c.window->windowFlags();
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), c.close);
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimise);
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize());
  }
}

bool HasPixel(QWidget* widget, const std::function<bool(QColor)>& wanted) {
  QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (wanted(image.pixelColor(x, y))) return true;
    }
  }
  return false;
}

bool IsRed(QColor c) { return c.red() > 200 && c.green() < 90 && c.blue() < 90; }

TEST(ShowingTest, TextsAndColoursFollowTheWindowSystem) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  EXPECT_EQ(dialog.Widget()->windowTitle(), QString::fromUtf8("Controls 한국어"));
  auto* edit = qobject_cast<QLineEdit*>(dialog.Widget(kRedEdit));
  ASSERT_NE(edit, nullptr);
  EXPECT_FALSE(HasPixel(edit, IsRed));
  SetWindowTextA(dialog.Item(kRedEdit), "CTRL+A->B");
  ASSERT_TRUE(PumpUntil([&] { return edit->text() == "CTRL+A->B"; }));
  // The dialog's colour handler makes this edit's text red.
  EXPECT_TRUE(HasPixel(edit, IsRed));

  EnableWindow(dialog.Item(kButton), FALSE);
  EXPECT_TRUE(PumpUntil([&] { return !dialog.Widget(kButton)->isEnabled(); }));
  ShowWindow(dialog.Item(kKoreanLabel), SW_HIDE);
  EXPECT_TRUE(PumpUntil([&] { return !dialog.Widget(kKoreanLabel)->isVisible(); }));
}

// Wrapped, the end of the text would fall on a second line, out of sight.
TEST(ShowingTest, OneLineLabelTooShortForItsTextShowsItWhole) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  QImage label = dialog.Widget(kLongLabel)->grab().toImage();
  int rightmostInk = -1;
  for (int y = 0; y < label.height(); ++y) {
    for (int x = 0; x < label.width(); ++x) {
      if (label.pixelColor(x, y).lightness() < 128) rightmostInk = std::max(rightmostInk, x);
    }
  }
  EXPECT_GT(rightmostInk, label.width() * 9 / 10);
}

// A click on the list lands on the row the window system has at that place
// only while the heading and the rows are as high on the screen as there.
TEST(ShowingTest, ListHeadingAndRowsAreAsHighAsTheWindowSystemLaysThemOut) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  auto* list = qobject_cast<QTreeWidget*>(dialog.Widget(kList));
  ASSERT_NE(list, nullptr);
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    SCOPED_TRACE(row);
    RECT laidOut{};
    ASSERT_TRUE(SendMessageA(dialog.Item(kList), LVM_GETITEMRECT, static_cast<WPARAM>(row),
                             reinterpret_cast<LPARAM>(&laidOut)));
    if (row == 0) {
      EXPECT_EQ(list->header()->height(), laidOut.top);
    }
    QRect shown = list->visualItemRect(list->topLevelItem(row));
    EXPECT_EQ(list->header()->height() + shown.top(), laidOut.top);
    EXPECT_EQ(shown.height(), laidOut.bottom - laidOut.top);
  }
}

TEST(ShowingTest, StatusIconFollowsTheStaticsIcon) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  auto* icon = qobject_cast<QLabel*>(dialog.Widget(kStatusIcon));
  ASSERT_NE(icon, nullptr);
  auto centre = [&] { return icon->grab().toImage().pixelColor(16, 16); };
  EXPECT_EQ(centre(), QColor(0, 160, 0));
  HICON red = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kRedIcon));
  SendMessageA(dialog.Item(kStatusIcon), STM_SETICON, reinterpret_cast<WPARAM>(red), 0);
  EXPECT_TRUE(PumpUntil([&] { return centre() == QColor(140, 0, 0); }));
}

TEST(ShowingTest, MinimisingAndRestoringGoBothWays) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  QWidget* window = dialog.Widget();
  ShowWindow(dialog.Hwnd(), SW_MINIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return window->isMinimized(); }));
  ShowWindow(dialog.Hwnd(), SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return !window->isMinimized() && window->isVisible(); }));
  // The desktop's own buttons (a window manager's) come back as system commands.
  window->showMinimized();
  EXPECT_TRUE(PumpUntil([&] { return IsIconic(dialog.Hwnd()); }));
  EXPECT_TRUE(dialog.Notified(WM_SYSCOMMAND, SC_MINIMIZE));
  window->showNormal();
  EXPECT_TRUE(PumpUntil([&] { return !IsIconic(dialog.Hwnd()); }));
}

TEST(ShowingTest, BroughtToTheFrontTakesTheKeyboard) {
  REQUIRE_DESKTOP();
  TestDialog first(kControlsDialog);
  TestDialog second(kKeysDialog);
  ASSERT_TRUE(first.Shown());
  ASSERT_TRUE(second.Shown());
  SetForegroundWindow(first.Hwnd());
  EXPECT_TRUE(
      PumpUntil([&] { return QGuiApplication::focusWindow() == first.Widget()->windowHandle(); }));
}

TEST(ShowingTest, ScreenIsTheDesktopsAndWindowsStandWhereTheWindowSystemPutsThem) {
  REQUIRE_DESKTOP();
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  RECT r;
  GetWindowRect(dialog.Hwnd(), &r);
  MoveWindow(dialog.Hwnd(), 150, 120, r.right - r.left, r.bottom - r.top, TRUE);
  EXPECT_TRUE(PumpUntil([&] { return dialog.Widget()->pos() == QPoint(150, 120); }));
}

TEST(ShowingTest, WindowMovedOnTheDesktopIsMovedInTheWindowSystem) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  ASSERT_EQ(RunTool({"xdotool", "windowmove", std::to_string(dialog.Widget()->winId()), "210", "160"}), 0);
  RECT r{};
  EXPECT_TRUE(PumpUntil([&] {
    GetWindowRect(dialog.Hwnd(), &r);
    return r.left == 210 && r.top == 160;
  })) << r.left << "," << r.top;
}

}  // namespace
}  // namespace xtest
