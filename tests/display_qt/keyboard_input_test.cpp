// SPDX-License-Identifier: MIT
// Real X key events, typed with xdotool, arriving as the window system's key
// messages.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTreeWidget>
#include <string>

#include "platform/win/commctrl.h"

#include "test_dialog.h"
#include "x_desktop.h"

namespace xtest {
namespace {

struct KeyCase {
  std::vector<std::string> typed;  // xdotool's arguments
  std::vector<Recorded> messages;
};

// lParam: repeat count 1, scan code in bits 16-23, extended (24), Alt down
// (29), previous state (30), released (31). xdotool presses the left twin of
// a right-hand modifier along with it.
const KeyCase kKeys[] = {
    {{"key", "a"}, {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_KEYUP, 'A', 0xC01E0001}}},
    {{"keydown", "Shift_L", "key", "1", "keyup", "Shift_L"},
     {{WM_KEYDOWN, VK_SHIFT, 0x002A0001},
      {WM_KEYDOWN, '1', 0x00020001},
      {WM_KEYUP, '1', 0xC0020001},
      {WM_KEYUP, VK_SHIFT, 0xC02A0001}}},
    {{"keydown", "Control_R", "key", "bracketleft", "keyup", "Control_R"},
     {{WM_KEYDOWN, VK_CONTROL, 0x001D0001},
      {WM_KEYDOWN, VK_CONTROL, 0x011D0001},
      {WM_KEYDOWN, VK_OEM_4, 0x001A0001},
      {WM_KEYUP, VK_OEM_4, 0xC01A0001},
      {WM_KEYUP, VK_CONTROL, 0xC01D0001},
      {WM_KEYUP, VK_CONTROL, 0xC11D0001}}},
    {{"keydown", "Shift_R", "key", "bracketright", "keyup", "Shift_R"},
     {{WM_KEYDOWN, VK_SHIFT, 0x002A0001},
      {WM_KEYDOWN, VK_SHIFT, 0x00360001},
      {WM_KEYDOWN, VK_OEM_6, 0x001B0001},
      {WM_KEYUP, VK_OEM_6, 0xC01B0001},
      {WM_KEYUP, VK_SHIFT, 0xC02A0001},
      {WM_KEYUP, VK_SHIFT, 0xC0360001}}},
    {{"keydown", "Alt_L", "key", "F4", "keyup", "Alt_L"},
     {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
      {WM_SYSKEYDOWN, VK_F4, 0x203E0001},
      {WM_SYSKEYUP, VK_F4, 0xE03E0001},
      {WM_KEYUP, VK_MENU, 0xC0380001}}},
    {{"key", "Alt_L"}, {{WM_SYSKEYDOWN, VK_MENU, 0x20380001}, {WM_SYSKEYUP, VK_MENU, 0xC0380001}}},
    // A window without a system menu gets Alt+Space as keys.
    {{"keydown", "Alt_L", "key", "space", "keyup", "Alt_L"},
     {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
      {WM_SYSKEYDOWN, VK_SPACE, 0x20390001},
      {WM_SYSKEYUP, VK_SPACE, 0xE0390001},
      {WM_KEYUP, VK_MENU, 0xC0380001}}},
    {{"key", "F10"}, {{WM_SYSKEYDOWN, VK_F10, 0x00440001}, {WM_SYSKEYUP, VK_F10, 0xC0440001}}},
    {{"key", "Return"}, {{WM_KEYDOWN, VK_RETURN, 0x001C0001}, {WM_KEYUP, VK_RETURN, 0xC01C0001}}},
    {{"key", "KP_Enter"}, {{WM_KEYDOWN, VK_RETURN, 0x011C0001}, {WM_KEYUP, VK_RETURN, 0xC11C0001}}},
    {{"key", "Super_R"},
     {{WM_KEYDOWN, VK_LWIN, 0x015B0001},
      {WM_KEYDOWN, VK_RWIN, 0x015C0001},
      {WM_KEYUP, VK_LWIN, 0xC15B0001},
      {WM_KEYUP, VK_RWIN, 0xC15C0001}}},
    {{"key", "Escape"}, {{WM_KEYDOWN, VK_ESCAPE, 0x00010001}, {WM_KEYUP, VK_ESCAPE, 0xC0010001}}},
    {{"key", "XF86AudioPlay"},
     {{WM_KEYDOWN, VK_MEDIA_PLAY_PAUSE, 0x01220001}, {WM_KEYUP, VK_MEDIA_PLAY_PAUSE, 0xC1220001}}},
    // A key that Windows has no virtual key for, nor a PC keyboard a scan code.
    {{"key", "XF86WWW"}, {{WM_KEYDOWN, 0xFF, 0x00000001}, {WM_KEYUP, 0xFF, 0xC0000001}}},
};

std::string Joined(const std::vector<std::string>& words) {
  std::string joined;
  for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

TEST(KeyboardInputTest, XKeysArriveAsWindowsKeyMessages) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Shown());
  ASSERT_EQ(GetFocus(), dialog.Hwnd()) << "no control takes the focus: the dialog keeps the keys";
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(Joined(c.typed));
    dialog.keys.clear();
    std::vector<std::string> command = {"xdotool"};
    command.insert(command.end(), c.typed.begin(), c.typed.end());
    ASSERT_EQ(RunTool(command), 0);
    ASSERT_TRUE(PumpUntil([&] { return dialog.keys.size() >= c.messages.size(); }))
        << dialog.keys.size() << " key messages";
    ASSERT_EQ(dialog.keys.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "message " << i);
      EXPECT_EQ(dialog.keys[i].message, c.messages[i].message);
      EXPECT_EQ(dialog.keys[i].wParam, c.messages[i].wParam);
      EXPECT_EQ(static_cast<DWORD>(dialog.keys[i].lParam), static_cast<DWORD>(c.messages[i].lParam))
          << std::hex << static_cast<DWORD>(dialog.keys[i].lParam);
    }
  }
}

// The symbol keys take their virtual key from the layout the X server has
// now, letters too; the scan code stays with the physical key.
TEST(KeyboardInputTest, SymbolKeysFollowTheServersLayout) {
  REQUIRE_DESKTOP("xdotool", "setxkbmap");
  struct Typed {
    const char* keysym;
    WPARAM virtualKey;
    DWORD scanCode;
  };
  struct Layout {
    const char* name;
    std::vector<std::string> setxkbmap;
    std::vector<Typed> keys;
  };
  const Layout layouts[] = {
      {"dvorak",
       {"setxkbmap", "-layout", "us", "-variant", "dvorak"},
       {{"bracketleft", VK_OEM_4, 0x0C},
        {"braceleft", VK_OEM_4, 0x0C},
        {"slash", VK_OEM_2, 0x1A},
        {"minus", VK_OEM_MINUS, 0x28},
        {"apostrophe", VK_OEM_7, 0x10},
        {"s", 'S', 0x27}}},
      {"us",
       {"setxkbmap", "-layout", "us"},
       {{"bracketleft", VK_OEM_4, 0x1A},
        {"braceleft", VK_OEM_4, 0x1A},
        {"slash", VK_OEM_2, 0x35},
        {"minus", VK_OEM_MINUS, 0x0C},
        {"apostrophe", VK_OEM_7, 0x28},
        {"s", 'S', 0x1F}}},
  };
  // The desktop is shared with the tests that follow, which type on a US layout.
  struct UsAtTheEnd {
    ~UsAtTheEnd() { RunTool({"setxkbmap", "-layout", "us"}); }
  } usAtTheEnd;
  TestDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Shown());
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    ASSERT_EQ(RunTool(layout.setxkbmap), 0);
    for (const Typed& typed : layout.keys) {
      SCOPED_TRACE(typed.keysym);
      dialog.keys.clear();
      ASSERT_EQ(RunTool({"xdotool", "key", typed.keysym}), 0);
      // Every key down is up again (a shifted symbol comes with Shift around it).
      ASSERT_TRUE(PumpUntil([&] {
        int held = 0;
        for (const Recorded& key : dialog.keys) held += key.message == WM_KEYDOWN ? 1 : -1;
        return !dialog.keys.empty() && held == 0;
      }));
      bool found = false;
      for (const Recorded& key : dialog.keys) {
        if (key.message != WM_KEYDOWN || key.wParam == VK_SHIFT) continue;
        found = true;
        EXPECT_EQ(key.wParam, typed.virtualKey);
        EXPECT_EQ((static_cast<DWORD>(key.lParam) >> 16) & 0x1FF, typed.scanCode);
      }
      EXPECT_TRUE(found);
    }
  }
}

// The X server repeats a held key; Windows reports that as key-downs with
// the previous-state bit and no key-ups between them.
TEST(KeyboardInputTest, HeldKeyRepeatsAsKeyDowns) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kKeysDialog);
  ASSERT_TRUE(dialog.Shown());
  ASSERT_EQ(RunTool({"xdotool", "keydown", "b"}), 0);
  bool repeated = PumpUntil([&] { return dialog.keys.size() >= 3; });
  ASSERT_EQ(RunTool({"xdotool", "keyup", "b"}), 0);
  ASSERT_TRUE(repeated);
  ASSERT_TRUE(PumpUntil([&] { return dialog.keys.back().message == WM_KEYUP; }));

  EXPECT_EQ(static_cast<DWORD>(dialog.keys.front().lParam), 0x00300001u);
  for (std::size_t i = 1; i + 1 < dialog.keys.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "message " << i);
    EXPECT_EQ(dialog.keys[i].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(dialog.keys[i].wParam, static_cast<WPARAM>('B'));
    EXPECT_EQ(static_cast<DWORD>(dialog.keys[i].lParam), 0x40300001u);
  }
  EXPECT_EQ(static_cast<DWORD>(dialog.keys.back().lParam), 0xC0300001u);
}

// Typing into an edit goes through the window system (key messages, then
// characters): the edit shows the text the window system holds.
TEST(KeyboardInputTest, TypingReachesTheFocusedEditThroughTheWindowSystem) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  SetFocus(dialog.Item(kDigitsEdit));
  ASSERT_EQ(RunTool({"xdotool", "type", "12x3"}), 0);
  auto* edit = qobject_cast<QLineEdit*>(dialog.Widget(kDigitsEdit));
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return edit->text() == "123"; })) << edit->text().toStdString();
  char text[16] = {};
  GetWindowTextA(dialog.Item(kDigitsEdit), text, sizeof(text));
  EXPECT_STREQ(text, "123");  // a digits-only edit takes no letter
  EXPECT_TRUE(edit->hasFocus());
}

// The list moves its selection with the keys and shows what the window
// system has: its rows as high as it lays them out, the focused row scrolled
// into view; a turn of the wheel scrolls the window system's rows too.
TEST(KeyboardInputTest, ListKeysMoveTheSelectionAndTheViewFollows) {
  REQUIRE_DESKTOP("xdotool");
  TestDialog dialog(kControlsDialog);
  ASSERT_TRUE(dialog.Shown());
  HWND hwnd = dialog.Item(kList);
  auto* list = qobject_cast<QTreeWidget*>(dialog.Widget(kList));
  ASSERT_NE(list, nullptr);
  for (int i = SendMessageA(hwnd, LVM_GETITEMCOUNT, 0, 0); i < 30; ++i) {
    std::string text = "row " + std::to_string(i);
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = text.data();
    SendMessageA(hwnd, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
  SetFocus(hwnd);
  auto focused = [&] {
    return static_cast<int>(
        SendMessageA(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
  };
  auto top = [&] { return static_cast<int>(SendMessageA(hwnd, LVM_GETTOPINDEX, 0, 0)); };
  // Shown as the window system has it: the top row, and the focused row whole.
  auto shownAsTheWindowSystemHasIt = [&] {
    if (list->verticalScrollBar()->value() != top() || focused() < 0) return false;
    QRect row = list->visualItemRect(list->topLevelItem(focused()));
    return row.top() >= 0 && row.bottom() < list->viewport()->height();
  };

  ASSERT_EQ(RunTool({"xdotool", "key", "Down", "Down", "End"}), 0);
  ASSERT_TRUE(PumpUntil([&] { return focused() == 29; })) << focused();
  EXPECT_GT(top(), 0);
  EXPECT_TRUE(PumpUntil(shownAsTheWindowSystemHasIt))
      << "Qt shows from row " << list->verticalScrollBar()->value() << " of "
      << list->verticalScrollBar()->maximum() << ", the window system from row " << top()
      << "; the focused row stands at " << list->visualItemRect(list->topLevelItem(focused())).y()
      << " to " << list->visualItemRect(list->topLevelItem(focused())).bottom()
      << " in a viewport " << list->viewport()->height() << " high";
  EXPECT_EQ(SendMessageA(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 29);
  RECT laidOut{};
  SendMessageA(hwnd, LVM_GETITEMRECT, 29, reinterpret_cast<LPARAM>(&laidOut));
  EXPECT_EQ(list->visualItemRect(list->topLevelItem(29)).height(), laidOut.bottom - laidOut.top);
  EXPECT_EQ(list->viewport()->height() / (laidOut.bottom - laidOut.top),
            SendMessageA(hwnd, LVM_GETCOUNTPERPAGE, 0, 0))
      << "the rows shown whole are a page";

  ASSERT_EQ(RunTool({"xdotool", "key", "Prior"}), 0);
  ASSERT_TRUE(PumpUntil([&] { return focused() == top(); }));
  ASSERT_EQ(RunTool({"xdotool", "key", "Prior"}), 0);
  ASSERT_TRUE(
      PumpUntil([&] { return focused() < 29 - SendMessageA(hwnd, LVM_GETCOUNTPERPAGE, 0, 0); }));
  EXPECT_TRUE(PumpUntil(shownAsTheWindowSystemHasIt));

  const int before = top();
  QPoint middle = list->viewport()->rect().center();
  ASSERT_TRUE(ClickAt(list->viewport(), middle, 5));  // the wheel turned down
  ASSERT_TRUE(PumpUntil([&] { return top() > before; })) << top();
  EXPECT_TRUE(PumpUntil([&] { return list->verticalScrollBar()->value() == top(); }));
  EXPECT_EQ(focused(), SendMessageA(hwnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED))
      << "the wheel moves no selection";
}

}  // namespace
}  // namespace xtest
