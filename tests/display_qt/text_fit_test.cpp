// SPDX-License-Identifier: MIT
// The main dialog's texts in the face the desktop draws the dialog in: every
// preset of both device variants in the preset column and in the box that
// takes it, and what the device reads back for each preset in the
// current-key box, whole, where a Korean Windows shows them whole.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTreeWidget>
#include <algorithm>
#include <string>
#include <vector>

#include "app/device_frame.h"
#include "app/preset_keys.h"
#include "keys/key_code_map.h"
#include "keys/special_function_table.h"
#include "platform/afx/listctrl.h"
#include "platform/win/commctrl.h"
#include "platform/win/resources.h"
#include "res/quillon_resources.h"
#include "res/resource.h"
#include "x_desktop.h"

namespace xtest {
namespace {

INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// What a device of `keyMode` holds after the preset `text` was applied, read
// back as the current-key box shows it: a special function is written as its
// key text, the payload as the set frame carries it.
std::string ReadBack(int keyMode, const char* text) {
  CString keyText(text);
  for (const SpecialFunction& function : SpecialFunctionTable) {
    if (keyText == function.displayName) keyText = function.keyText;
  }
  KeyCodeMap keys;
  const KeyModeFrames& mode = *FindKeyModeFrames(keyMode);
  std::vector<KeyStep> steps;
  if (keyMode == KEY_MODE_TWO_STEP) {
    TwoStepKey key = keys.ParseTwoStepKey(keyText);
    steps.assign(std::begin(key.steps), std::end(key.steps));
  } else {
    ThreeStepKey key = keys.ParseThreeStepKey(keyText);
    steps.assign(std::begin(key.steps), std::end(key.steps));
  }
  unsigned char reply[FRAME_MAX_LENGTH] = {};
  int at = FRAME_PAYLOAD;
  for (const KeyStep& step : steps) {
    reply[at++] = step.modifiers;
    for (int slot = 0; slot < mode.keysPerStep; ++slot) reply[at++] = step.keys[slot];
  }
  CString shown = keyMode == KEY_MODE_TWO_STEP ? keys.FormatTwoStepReport(reply)
                                               : keys.FormatThreeStepReport(reply);
  return static_cast<const char*>(shown);
}

// Columns of `image` that hold ink (text darker than the background) in the
// rows from `top` to `bottom`: the leftmost and the rightmost, or -1.
std::pair<int, int> InkColumns(const QImage& image, int top, int bottom, int right) {
  int first = -1, last = -1;
  for (int x = 0; x < std::min(right, image.width()); ++x) {
    for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y) {
      if (image.pixelColor(x, y).lightness() < 160) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  }
  return {first, last};
}

class TextFitTest : public testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DESKTOP();
    RegisterQuillonResources();
    dialog_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_QUILLON_DIALOG),
                                 nullptr, Plain, 0);
    ASSERT_NE(dialog_, nullptr);
    list_.Attach(GetDlgItem(dialog_, IDC_KEY_LIST));
    // As the main dialog's initialisation makes it.
    list_.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    list_.InsertColumn(0, "KEY-VALUE", LVCFMT_CENTER, 140);
    InsertPresetKeys(list_);
    EnableWindow(list_.m_hWnd, TRUE);
    ASSERT_TRUE(PumpUntil([&] { return Widget(IDC_KEY_LIST) && Widget(IDC_EDIT_CURRENT_KEY); }));
  }

  void TearDown() override {
    if (list_.m_hWnd != nullptr) list_.Detach();
    if (dialog_ != nullptr) DestroyWindow(dialog_);
  }

  QWidget* Widget(int id) const { return Display().WidgetOf(GetDlgItem(dialog_, id)); }

  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int row = 0; row < list_.GetItemCount(); ++row) {
      rows.push_back(static_cast<const char*>(list_.GetItemText(row, 0)));
    }
    return rows;
  }

  // Each row of the list as the desktop shows it: the text whole in the
  // column, and its ink as wide as the text (an elided row ends in "…"
  // short of it). Scrolled to each row by Qt: the window system's own
  // place for the list comes back at its next change.
  void ExpectRowsWhole() {
    auto* tree = qobject_cast<QTreeWidget*>(Widget(IDC_KEY_LIST));
    ASSERT_NE(tree, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return tree->topLevelItemCount() == list_.GetItemCount(); }));
    QFontMetrics metrics(tree->font());
    // The style keeps this much of the cell free on either side of its text.
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int room = tree->columnWidth(0) - 2 * margin;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
      QTreeWidgetItem* item = tree->topLevelItem(row);
      const QString text = item->text(0);
      SCOPED_TRACE(text.toStdString());
      EXPECT_LE(metrics.horizontalAdvance(text), room);
      tree->scrollToItem(item);
      QRect cell = tree->visualItemRect(item);
      QImage shown = tree->viewport()->grab().toImage();
      auto [first, last] = InkColumns(shown, cell.top(), cell.bottom() + 1, cell.left() + 140);
      ASSERT_GE(first, 0) << "the row shows nothing";
      // Within the letters' side bearings of the whole text's advance.
      EXPECT_GE(last - first + 1, metrics.horizontalAdvance(text) - 4) << "the row is cut short";
    }
  }

  // The text as an edit box shows it: as wide as its room, which the line
  // edit keeps 2 pixels from its frame on either side.
  void ExpectEditHoldsWhole(int id, const std::string& text) {
    SetWindowTextA(GetDlgItem(dialog_, id), text.c_str());
    auto* edit = qobject_cast<QLineEdit*>(Widget(id));
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return edit->text() == QString::fromStdString(text); }));
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const int room =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4;
    EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), room)
        << text << " in box " << id;
  }

  HWND dialog_ = nullptr;
  CListCtrl list_;
};

TEST_F(TextFitTest, TheDialogFaceIsNanumGothicAndDrawsHangul) {
  auto* tree = qobject_cast<QTreeWidget*>(Widget(IDC_KEY_LIST));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(QFontInfo(tree->font()).family().toStdString(), "NanumGothic");
  EXPECT_TRUE(QRawFont::fromFont(tree->font()).supportsCharacter(QChar(u'정')));
}

TEST_F(TextFitTest, EveryPresetAndWhatTheDeviceReadsBackShowWhole) {
  for (int keyMode : {KEY_MODE_TWO_STEP, KEY_MODE_THREE_STEP}) {
    SCOPED_TRACE(keyMode == KEY_MODE_TWO_STEP ? "two-step" : "three-step");
    FitPresetKeysToKeyMode(list_, keyMode);
    ExpectRowsWhole();
    for (const std::string& preset : Rows()) {
      ExpectEditHoldsWhole(IDC_EDIT_NEW_KEY, preset);
      ExpectEditHoldsWhole(IDC_EDIT_CURRENT_KEY, ReadBack(keyMode, preset.c_str()));
    }
  }
  // The longest texts among them, which a face as wide as DejaVu Sans cuts.
  EXPECT_EQ(ReadBack(KEY_MODE_TWO_STEP, "Enter->LCtrl+LShift+V"), "ENTER->CTRL+SHIFT+V");
  EXPECT_EQ(ReadBack(KEY_MODE_THREE_STEP, "Space->Alt+G->Space"), "SPACE->ALT+G->SPACE");
}

}  // namespace
}  // namespace xtest
