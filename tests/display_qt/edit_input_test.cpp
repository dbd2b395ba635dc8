// SPDX-License-Identifier: MIT
// The edit control under real X keys, clicks and the X clipboard, shared
// with another program (xclip).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <fstream>
#include <sstream>

#include "test_dialog.h"
#include "tests/x_desktop/x_desktop.h"
#include "x_desktop.h"

namespace xtest {
namespace {

std::string Text(HWND hwnd) {
  char text[128] = {};
  GetWindowTextA(hwnd, text, sizeof(text));
  return text;
}

std::pair<int, int> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {static_cast<int>(start), static_cast<int>(end)};
}

bool Keys(std::initializer_list<std::string> keys) {
  std::vector<std::string> argv{"xdotool", "key", "--delay", "20"};
  argv.insert(argv.end(), keys);
  return RunTool(argv) == 0;
}

// Another program puts `text` on the X clipboard and keeps offering it.
bool OfferOnClipboard(const std::string& text) {
  return RunTool({"sh", "-c", "printf '%s' \"$1\" | xclip -selection clipboard -i >/dev/null 2>&1",
                  "sh", text}) == 0;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What another program reads from the X clipboard, once it is `expected`.
// The test process is the clipboard's owner, so it keeps answering the
// desktop meanwhile.
std::string ReadClipboard(const std::string& name, const std::string& expected) {
  std::string path = ArtifactPath(name);
  std::remove(path.c_str());
  xdesktop::Process reader({"xclip", "-selection", "clipboard", "-o"}, path);
  PumpUntil([&] { return FileText(path) == expected; });
  return FileText(path);
}

QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

TEST(EditInputTest, KeysEditAtTheCaretAndCopyAndPasteWithOtherPrograms) {
  REQUIRE_DESKTOP("xdotool", "xclip");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  HWND edit = dialog.Item(kDigitsEdit);
  SetFocus(edit);
  ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "20", "123"}), 0);
  ASSERT_TRUE(Keys({"Left"}));
  ASSERT_EQ(RunTool({"xdotool", "type", "9"}), 0);
  ASSERT_TRUE(PumpUntil([&] { return Text(edit) == "1293"; })) << Text(edit);
  ASSERT_TRUE(Keys({"Home", "Delete", "shift+End"}));
  ASSERT_TRUE(PumpUntil([&] { return Selection(edit) == std::make_pair(0, 3); }));
  EXPECT_EQ(Text(edit), "293");
  ASSERT_TRUE(Keys({"ctrl+c"}));
  ASSERT_TRUE(PumpUntil([&] { return QApplication::clipboard()->text() == "293"; }));
  EXPECT_EQ(ReadClipboard("edit-clipboard-copy.txt", "293"), "293");

  // Pasted from another program: digits replace the selection, and a text
  // with a letter in it is refused.
  ASSERT_TRUE(OfferOnClipboard("4567"));
  ASSERT_TRUE(PumpUntil([] { return QApplication::clipboard()->text() == "4567"; }));
  ASSERT_TRUE(Keys({"shift+Insert"}));
  ASSERT_TRUE(PumpUntil([&] { return Text(edit) == "4567"; })) << Text(edit);
  ASSERT_TRUE(OfferOnClipboard("8x"));
  ASSERT_TRUE(PumpUntil([] { return QApplication::clipboard()->text() == "8x"; }));
  ASSERT_TRUE(Keys({"ctrl+v", "ctrl+z"}));
  ASSERT_TRUE(PumpUntil([&] { return Text(edit) == "293"; })) << "the paste undone: " << Text(edit);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 3));
}

TEST(EditInputTest, ClicksPlaceTheCaretAndTheMenuCopiesFromAReadOnlyBox) {
  REQUIRE_DESKTOP("xdotool", "xclip");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  HWND edit = dialog.Item(kRedEdit);
  SetWindowTextA(edit, "CTRL+A->B");
  QWidget* widget = dialog.Widget(kRedEdit);
  ASSERT_TRUE(PumpUntil([&] { return qobject_cast<QLineEdit*>(widget)->text() == "CTRL+A->B"; }));
  // The text is centred: the box's left end is before it, its right end after it.
  ASSERT_TRUE(ClickAt(widget, QPoint(3, widget->height() / 2)));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; }));
  ASSERT_TRUE(PumpUntil([&] { return Selection(edit) == std::make_pair(0, 0); }));
  ASSERT_TRUE(ClickAt(widget, QPoint(widget->width() - 3, widget->height() / 2)));
  ASSERT_TRUE(PumpUntil([&] { return Selection(edit) == std::make_pair(9, 9); }));
  // A drag from there to the left end selects it all (pressed once the
  // click there can no longer make a double click).
  PumpUntil([] { return false; },
            std::chrono::milliseconds(QApplication::doubleClickInterval() + 100));
  QPoint right = widget->mapToGlobal(QPoint(widget->width() - 3, widget->height() / 2));
  QPoint left = widget->mapToGlobal(QPoint(3, widget->height() / 2));
  ASSERT_EQ(RunTool({"xdotool", "mousemove", std::to_string(right.x()), std::to_string(right.y()),
                     "mousedown", "1", "mousemove", std::to_string(left.x() + 20),
                     std::to_string(left.y()), "mousemove", std::to_string(left.x()),
                     std::to_string(left.y()), "mouseup", "1"}),
            0);
  ASSERT_TRUE(PumpUntil([&] { return Selection(edit) == std::make_pair(0, 9); }));
  win::EditLayout layout;
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_EQ(layout.caretX, layout.selectionLeft) << "the caret is where the drag ended";

  QImage shown = widget->grab().toImage();
  shown.save(QString::fromStdString(ArtifactPath("edit-selected.png")));

  // The right button opens the box's menu; for a read-only box only Copy
  // (with a selection) and Select All (with some text left out) apply.
  ASSERT_TRUE(ClickAt(widget, widget->rect().center(), 3));
  ASSERT_TRUE(PumpUntil([] { return OpenMenu() != nullptr && OpenMenu()->isVisible(); }));
  QStringList enabled;
  for (QAction* action : OpenMenu()->actions()) {
    if (!action->isSeparator() && action->isEnabled()) enabled << action->text();
  }
  EXPECT_EQ(enabled, QStringList{"&Copy"});
  // "&Copy": its mnemonic chooses it.
  ASSERT_TRUE(Keys({"c"}));
  ASSERT_TRUE(PumpUntil([] { return QApplication::clipboard()->text() == "CTRL+A->B"; }));
  EXPECT_EQ(ReadClipboard("edit-clipboard-menu.txt", "CTRL+A->B"), "CTRL+A->B");
  EXPECT_EQ(Text(edit), "CTRL+A->B");
}

// A text longer than the box scrolls so that the caret stays in sight, and
// the box draws its text, selection and caret where the window system has them.
TEST(EditInputTest, LongTextScrollsWithTheCaret) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  HWND edit = dialog.Item(kRedEdit);
  SetWindowTextA(edit, "Enter->LCtrl+LShift+V Space->Enter");
  SetFocus(edit);
  ASSERT_TRUE(Keys({"End", "shift+Left", "shift+Left"}));
  ASSERT_TRUE(PumpUntil([&] { return Selection(edit) == std::make_pair(32, 34); }));
  win::EditLayout layout;
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_LT(layout.textLeft, layout.textArea.left);
  EXPECT_LT(layout.caretX, layout.textArea.right);
  PumpUntil([] { return false; }, std::chrono::milliseconds(100));
  QWidget* widget = dialog.Widget(kRedEdit);
  QImage shown = widget->grab().toImage();
  shown.save(QString::fromStdString(ArtifactPath("edit-scrolled.png")));
  // The selection's highlight is in the right part of the box.
  QColor active = widget->palette().color(QPalette::Active, QPalette::Highlight);
  QColor inactive = widget->palette().color(QPalette::Inactive, QPalette::Highlight);
  int highlighted = 0;
  int rightmost = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if (QColor c = shown.pixelColor(x, y); c == active || c == inactive) {
        ++highlighted;
        rightmost = std::max(rightmost, x);
      }
    }
  }
  EXPECT_GT(highlighted, 0);
  EXPECT_GT(rightmost, shown.width() * 3 / 4);
}

// The program may put bytes in a box that are not UTF-8: they are measured
// and stepped over like characters, nothing read outside the text.
TEST(EditInputTest, BytesThatAreNotUtf8AreShownAndSteppedOver) {
  REQUIRE_DESKTOP();
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  HWND edit = dialog.Item(kRedEdit);
  SetWindowTextA(edit,
                 "\x80\x80"
                 "ab\xff");
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, -1);
  win::EditLayout layout;
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_GE(layout.selectionRight, layout.selectionLeft);
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_FALSE(dialog.Widget(kRedEdit)->grab().isNull());
}

}  // namespace
}  // namespace xtest
