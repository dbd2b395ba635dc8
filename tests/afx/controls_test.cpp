// SPDX-License-Identifier: MIT
// The class library's control objects and the notices that reach a dialog's
// message map.
#include <string>
#include <vector>

#include "tests/afx/form_dialog.h"

namespace afxtest {
namespace {

using display::headless::PressKey;

class ControlsTest : public AfxTest {
 protected:
  CFormDlg dlg;

  // Runs the dialog: `body` once it waits for input, then Esc.
  void Run(std::function<void()> body) {
    Then(std::move(body));
    Then([] { PressKey(VK_ESCAPE); });
    dlg.DoModal();
  }
};

TEST_F(ControlsTest, ListRowsAndTheirSelectionNotices) {
  std::vector<std::string> texts;
  dlg.onInit = [](CFormDlg& d) {
    d.m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    d.m_list.InsertColumn(0, "KEY-VALUE", LVCFMT_CENTER, 140);
    const char* rows[] = {"Space", "Enter", "Mouse L"};
    for (int i = 0; i < 3; ++i) d.m_list.InsertItem(i, rows[i]);
  };
  Then([this] { win::PostListItemClick(dlg.m_list.m_hWnd, 2); });
  Then([this] { win::PostListItemClick(dlg.m_list.m_hWnd, 0); });
  Run([&] {
    for (int i = 0; i < dlg.m_list.GetItemCount(); ++i) texts.push_back(dlg.m_list.GetItemText(i, 0).str());
    dlg.m_list.DeleteItem(1);
    texts.push_back(dlg.m_list.GetItemText(1, 0).str());
  });
  EXPECT_EQ(texts, (std::vector<std::string>{"Space", "Enter", "Mouse L", "Mouse L"}));
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"item 2 3", "item 2 0", "item 0 3"}));
}

TEST_F(ControlsTest, ProgramChangesOfTheListStateAreNoticedToo) {
  dlg.onInit = [](CFormDlg& d) {
    d.m_list.InsertItem(0, "a");
    d.m_list.InsertItem(1, "b");
  };
  Run([this] {
    dlg.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    dlg.m_list.SetSelectedColumn(-1);
  });
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"item 1 2"}));
}

TEST_F(ControlsTest, EditChangesAreNoticedExceptWhileTheDataExchangeWritesThem) {
  Run([this] {
    dlg.m_number.SetWindowText("");
    dlg.m_number.SetFocus();
    PressKey('7');
  });
  // The exchange at initialisation wrote "0" without a notice.
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"change ", "change 7"}));
}

TEST_F(ControlsTest, TheDialogColoursTwoBoxesRed) {
  win::ControlColors number, shown, label;
  Run([&] {
    win::GetControlColors(dlg.m_number.m_hWnd, &number);
    win::GetControlColors(dlg.m_shown.m_hWnd, &shown);
    win::GetControlColors(dlg.GetDlgItem(IDC_LABEL)->m_hWnd, &label);
  });
  EXPECT_EQ(number.text, RGB(255, 0, 0));
  EXPECT_EQ(shown.text, RGB(255, 0, 0));
  EXPECT_EQ(label.text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_NE(number.brush, nullptr) << "the base class's brush";
}

TEST_F(ControlsTest, StaticShowsTheIconItIsGiven) {
  HICON shown = nullptr;
  Run([&] {
    CStatic picture;
    picture.SubclassDlgItem(IDC_LABEL, &dlg);
    HICON icon = ::LoadIconA(nullptr, "#128");
    picture.SetIcon(icon);
    shown = picture.GetIcon();
    picture.UnsubclassWindow();
  });
  EXPECT_EQ(shown, ::LoadIconA(nullptr, "#128"));
}

}  // namespace
}  // namespace afxtest
