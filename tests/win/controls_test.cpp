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
