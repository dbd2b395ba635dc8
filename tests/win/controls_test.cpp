// SPDX-License-Identifier: MIT
// The built-in controls: edit boxes, list views, statics, and the colours
// their parent chooses.
#include <string>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/resources.h"
#include "tests/win/headless_test.h"

namespace wintest {
namespace {

struct Notice {
  int code;  // EN_CHANGE etc. for WM_COMMAND, the NMHDR code for WM_NOTIFY
  int item;
  UINT oldState;
  UINT newState;
};
std::vector<Notice> notices;
COLORREF editTextColor = RGB(0, 0, 0);

INT_PTR CALLBACK Parent(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      notices.push_back(Notice{HIWORD(wParam), LOWORD(wParam), 0, 0});
      return TRUE;
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(lParam);
      notices.push_back(Notice{static_cast<int>(nm->hdr.code), nm->iItem, nm->uOldState, nm->uNewState});
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == 11) {
        SetTextColor(reinterpret_cast<HDC>(wParam), editTextColor);
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
      }
      return FALSE;
    default:
      return FALSE;
  }
}

class ControlsTest : public HeadlessTest {
 protected:
  HWND dialog = nullptr;
  HWND list = nullptr;
  HWND number = nullptr;
  HWND fixed = nullptr;

  void SetUp() override {
    HeadlessTest::SetUp();
    notices.clear();
    dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, Parent, 0);
    ASSERT_NE(dialog, nullptr);
    list = GetDlgItem(dialog, 10);
    number = GetDlgItem(dialog, 11);
    fixed = GetDlgItem(dialog, 12);
    notices.clear();
  }

  void Pump() { HeadlessTest::Pump(dialog); }

  void Type(HWND edit, const char* keys) {
    SetFocus(edit);
    for (const char* k = keys; *k; ++k) display::headless::PressKey(static_cast<UINT>(*k));
    Pump();
  }

  std::string Text(HWND hwnd) {
    char text[64];
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
  }

  void AddRows(std::initializer_list<const char*> rows) {
    int index = 0;
    for (const char* row : rows) {
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = index++;
      item.pszText = const_cast<LPSTR>(row);
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
  }
};

TEST_F(ControlsTest, EditNotifiesChangesByTheProgramAndByTyping) {
  SetWindowTextA(number, "12");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, EN_CHANGE);
  EXPECT_EQ(notices[0].item, 11);
  Type(number, "34");
  EXPECT_EQ(Text(number), "3412") << "after a program change the caret is at the start";
  EXPECT_EQ(notices.size(), 3u);
}

TEST_F(ControlsTest, DigitsOnlyEditRefusesOtherCharacters) {
  win::PostClick(number);
  Pump();
  Type(number, "1A2 3");
  EXPECT_EQ(Text(number), "123");
  display::headless::PressKey(VK_BACK);
  Pump();
  EXPECT_EQ(Text(number), "12");
}

// Keys typed right after a click, before the click was handled, go where the
// click puts the focus, as typing ahead does on Windows.
TEST_F(ControlsTest, KeysTypedAheadOfAClickGoWhereTheClickPutsTheFocus) {
  SetFocus(fixed);
  win::PostClick(number);
  display::headless::PressKey('7');
  display::headless::PressKey('5');
  Pump();
  EXPECT_EQ(GetFocus(), number);
  EXPECT_EQ(Text(number), "75");
}

TEST_F(ControlsTest, ReadOnlyEditTakesTheFocusButNoCharacters) {
  Type(fixed, "12");
  EXPECT_EQ(GetFocus(), fixed);
  EXPECT_EQ(Text(fixed), "fixed");
  EXPECT_TRUE(notices.empty());
}

TEST_F(ControlsTest, ClickingRowsSelectsOneAtATimeWithNoticesForBoth) {
  AddRows({"a", "b", "c"});
  win::PostListItemClick(list, 2);
  Pump();
  win::PostListItemClick(list, 0);
  Pump();
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  ASSERT_EQ(notices.size(), 3u);
  EXPECT_EQ(notices[0].code, static_cast<int>(LVN_ITEMCHANGED));
  EXPECT_EQ(notices[0].item, 2);
  EXPECT_EQ(notices[0].newState, both);
  EXPECT_EQ(notices[1].item, 2) << "the row losing the selection is told first";
  EXPECT_EQ(notices[1].oldState, both);
  EXPECT_EQ(notices[1].newState, 0u);
  EXPECT_EQ(notices[2].item, 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
  EXPECT_EQ(GetFocus(), list);
}

// The keys of a single-selection list: where the focus and the selection
// go, which notices the parent gets (the row that loses its state first),
// and which row is shown at the top. The list holds 20 rows and shows 8.
TEST_F(ControlsTest, KeysMoveTheFocusAndTheSelectionWithNoticesAndScrollIntoView) {
  struct Key {
    UINT key;
    bool control = false;
  };
  struct Change {
    int item;
    UINT oldState;
    UINT newState;
  };
  struct Case {
    const char* name;
    int clicked;  // the row clicked before the keys, -1 for none
    std::vector<Key> keys;
    int focused;
    int selected;
    int top;
    std::vector<Change> changes;
  };
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  const Case cases[] = {
      {"Down without a focused row takes the first", -1, {{VK_DOWN}}, 0, 0, 0, {{0, 0, both}}},
      {"Up without a focused row takes the first", -1, {{VK_UP}}, 0, 0, 0, {{0, 0, both}}},
      {"Down", 3, {{VK_DOWN}}, 4, 4, 0, {{3, both, 0}, {4, 0, both}}},
      {"Up", 3, {{VK_UP}}, 2, 2, 0, {{3, both, 0}, {2, 0, both}}},
      {"Up on the first row changes nothing", 0, {{VK_UP}}, 0, 0, 0, {}},
      {"Down on the last row changes nothing", 19, {{VK_DOWN}}, 19, 19, 12, {}},
      {"End scrolls the last row into view", 5, {{VK_END}}, 19, 19, 12,
       {{5, both, 0}, {19, 0, both}}},
      {"Home scrolls back", 19, {{VK_HOME}}, 0, 0, 0, {{19, both, 0}, {0, 0, both}}},
      {"Down past the page scrolls by a row", 7, {{VK_DOWN}}, 8, 8, 1,
       {{7, both, 0}, {8, 0, both}}},
      {"Page Down goes to the last row shown", 2, {{VK_NEXT}}, 7, 7, 0,
       {{2, both, 0}, {7, 0, both}}},
      {"Page Down again goes a page on", 2, {{VK_NEXT}, {VK_NEXT}}, 14, 14, 7,
       {{2, both, 0}, {7, 0, both}, {7, both, 0}, {14, 0, both}}},
      {"Page Down stops at the last row", 2, {{VK_NEXT}, {VK_NEXT}, {VK_NEXT}, {VK_NEXT}}, 19, 19,
       12,
       {{2, both, 0}, {7, 0, both}, {7, both, 0}, {14, 0, both}, {14, both, 0}, {19, 0, both}}},
      {"Page Up goes to the first row shown, then a page up", 19, {{VK_PRIOR}, {VK_PRIOR}}, 5, 5,
       5,
       {{19, both, 0}, {12, 0, both}, {12, both, 0}, {5, 0, both}}},
      {"Ctrl+Down moves the focus alone", 3, {{VK_DOWN, true}}, 4, 3, 0,
       {{3, both, LVIS_SELECTED}, {4, 0, LVIS_FOCUSED}}},
      {"Ctrl+End moves the focus alone", 3, {{VK_END, true}}, 19, 3, 12,
       {{3, both, LVIS_SELECTED}, {19, 0, LVIS_FOCUSED}}},
      {"Space selects the focused row", 3, {{VK_DOWN, true}, {VK_SPACE}}, 4, 4, 0,
       {{3, both, LVIS_SELECTED},
        {4, 0, LVIS_FOCUSED},
        {3, LVIS_SELECTED, 0},
        {4, LVIS_FOCUSED, both}}},
      {"Space on the selected row changes nothing", 3, {{VK_SPACE}}, 3, 3, 0, {}},
      {"Ctrl+Space deselects the focused row", 3, {{VK_SPACE, true}}, 3, -1, 0,
       {{3, both, LVIS_FOCUSED}}},
      {"Ctrl+Space selects it again", 3, {{VK_SPACE, true}, {VK_SPACE, true}}, 3, 3, 0,
       {{3, both, LVIS_FOCUSED}, {3, LVIS_FOCUSED, both}}},
      {"Down after Ctrl+Space selects the next row", 3, {{VK_SPACE, true}, {VK_DOWN}}, 4, 4, 0,
       {{3, both, LVIS_FOCUSED}, {3, LVIS_FOCUSED, 0}, {4, 0, both}}},
      {"other keys change nothing", 3, {{VK_LEFT}, {VK_RIGHT}, {'A'}, {VK_F2}}, 3, 3, 0,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < 20; ++i) {
      std::string text = "row " + std::to_string(i);
      LVITEMA item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = text.data();
      SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    ASSERT_EQ(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0), 8);
    SetFocus(list);
    if (c.clicked >= 0) win::PostListItemClick(list, c.clicked);
    Pump();
    notices.clear();
    for (const Key& key : c.keys) {
      if (key.control) display::headless::KeyDown(VK_CONTROL);
      display::headless::PressKey(key.key);
      if (key.control) display::headless::KeyUp(VK_CONTROL);
      Pump();
    }
    const WPARAM first = static_cast<WPARAM>(-1);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, first, LVNI_FOCUSED), c.focused);
    EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, first, LVNI_SELECTED), c.selected);
    EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), c.top);
    ASSERT_EQ(notices.size(), c.changes.size());
    for (std::size_t i = 0; i < notices.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "notice " << i);
      EXPECT_EQ(notices[i].code, static_cast<int>(LVN_ITEMCHANGED));
      EXPECT_EQ(notices[i].item, c.changes[i].item);
      EXPECT_EQ(notices[i].oldState, c.changes[i].oldState);
      EXPECT_EQ(notices[i].newState, c.changes[i].newState);
    }
  }
}

TEST_F(ControlsTest, CtrlClickDeselectsAndAClickBelowTheRowsDeselectsAll) {
  AddRows({"a", "b", "c"});
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  win::PostListItemClick(list, 1);
  Pump();
  notices.clear();
  display::headless::KeyDown(VK_CONTROL);
  win::PostListItemClick(list, 1);
  Pump();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].item, 1);
  EXPECT_EQ(notices[0].oldState, both);
  EXPECT_EQ(notices[0].newState, static_cast<UINT>(LVIS_FOCUSED)) << "the row keeps the focus";
  win::PostListItemClick(list, 2);
  display::headless::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 2)
      << "Ctrl+click on another row selects it";

  notices.clear();
  win::PostClick(list);
  Pump();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].item, 2);
  EXPECT_EQ(notices[0].oldState, both);
  EXPECT_EQ(notices[0].newState, static_cast<UINT>(LVIS_FOCUSED));
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  EXPECT_EQ(GetFocus(), list);
}

// Rows scroll by whole lines and never past either end; the rows that are
// left fill the page when some go.
TEST_F(ControlsTest, ListScrollsByLinesWithinItsRows) {
  for (int i = 0; i < 12; ++i) AddRows({"row"});
  RECT first{};
  ASSERT_TRUE(SendMessageA(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first)));
  const int line = first.bottom - first.top;
  ASSERT_GT(line, 0);
  SendMessageA(list, LVM_SCROLL, 0, 2 * line + line / 3);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 2);
  RECT third{};
  SendMessageA(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
  EXPECT_EQ(third.top, first.top) << "the top row stands below the heading";
  SendMessageA(list, LVM_SCROLL, 0, 100 * line);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 4) << "12 rows, 8 a page";
  SendMessageA(list, LVM_DELETEITEM, 0, 0);
  SendMessageA(list, LVM_DELETEITEM, 0, 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 2);
  SendMessageA(list, LVM_ENSUREVISIBLE, 0, FALSE);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
  SendMessageA(list, LVM_SCROLL, 0, -line);
  EXPECT_EQ(SendMessageA(list, LVM_GETTOPINDEX, 0, 0), 0);
}

TEST_F(ControlsTest, ListRowsInsertDeleteAndText) {
  AddRows({"first", "second"});
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = 99;  // past the end: appended
  item.pszText = const_cast<LPSTR>("third");
  EXPECT_EQ(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 2);
  EXPECT_TRUE(SendMessageA(list, LVM_DELETEITEM, 0, 0));
  EXPECT_FALSE(SendMessageA(list, LVM_DELETEITEM, 5, 0));
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  char text[4];
  LVITEMA get{};
  get.pszText = text;
  get.cchTextMax = sizeof(text);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMTEXTA, 0, reinterpret_cast<LPARAM>(&get)), 3);
  EXPECT_STREQ(text, "sec") << "cut to the buffer";
}

TEST_F(ControlsTest, ExtendedStyleWithAnEmptyMaskReplacesEverything) {
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES, 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_CHECKBOXES);
  EXPECT_EQ(SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT),
            LVS_EX_CHECKBOXES);
  EXPECT_EQ(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0), LVS_EX_FULLROWSELECT);
}

TEST_F(ControlsTest, SelectedColumnIsKept) {
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOLUMN, 0, 0), -1);
  SendMessageA(list, LVM_SETSELECTEDCOLUMN, 0, 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOLUMN, 0, 0), 0);
  SendMessageA(list, LVM_SETSELECTEDCOLUMN, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(SendMessageA(list, LVM_GETSELECTEDCOLUMN, 0, 0), -1);
}

TEST_F(ControlsTest, ParentChoosesTheTextColourOfEachControl) {
  editTextColor = RGB(255, 0, 0);
  win::ControlColors colors;
  ASSERT_TRUE(win::GetControlColors(number, &colors));
  EXPECT_EQ(colors.text, RGB(255, 0, 0));
  ASSERT_TRUE(win::GetControlColors(GetDlgItem(dialog, 16), &colors));
  EXPECT_EQ(colors.text, GetSysColor(COLOR_WINDOWTEXT)) << "the default for the others";
  EXPECT_EQ(colors.brush, GetSysColorBrush(COLOR_BTNFACE));
}

TEST_F(ControlsTest, StaticTakesIconsAndBitmaps) {
  HWND label = GetDlgItem(dialog, 16);
  HICON icon = LoadIconA(nullptr, IDI_ASTERISK);
  EXPECT_EQ(SendMessageA(label, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(SendMessageA(label, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
  HBITMAP bitmap = LoadBitmapA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(144));
  ASSERT_NE(bitmap, nullptr);
  SendMessageA(label, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  EXPECT_EQ(SendMessageA(label, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(bitmap));
  win::ImageData image;
  ASSERT_TRUE(win::GetBitmapImage(bitmap, &image));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 8);
}

}  // namespace
}  // namespace wintest
