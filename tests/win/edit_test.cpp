// SPDX-License-Identifier: MIT
// The edit control under the user's hands: sequences of keys and clicks, and
// after each the text, the selection and how often the parent heard EN_CHANGE.
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/winnls.h"
#include "tests/win/headless_test.h"

namespace wintest {
namespace {

using display::headless::KeyDown;
using display::headless::KeyUp;
using display::headless::PressKey;

std::map<int, int> changes;  // EN_CHANGE notices by control id
int fullNotices = 0;         // EN_MAXTEXT

INT_PTR CALLBACK Parent(HWND, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) ++changes[LOWORD(wParam)];
  if (message == WM_COMMAND && HIWORD(wParam) == EN_MAXTEXT) ++fullNotices;
  return message == WM_COMMAND;
}

// The headless display measures every character of the dialog's font at
// 8 pixels; a bordered box's text area starts 4 pixels in.
constexpr int kCharWidth = 8;
constexpr int kTextStart = 4;
int XOfCharacter(int index) { return kTextStart + kCharWidth * index; }

// One step of what the user does.
struct Step {
  enum Kind { Type, Key, Click, ShiftClick, Drag, DoubleClick, RightClick } kind;
  std::string text;      // Type
  UINT key = 0;          // Key
  bool shift = false;    // Key
  bool control = false;  // Key
  int from = 0, to = 0;  // Click, Drag, DoubleClick: character positions
};

Step Typed(const char* text) { return Step{Step::Type, text}; }
Step Press(UINT key) { return Step{Step::Key, "", key}; }
Step CtrlPress(UINT key) { return Step{Step::Key, "", key, false, true}; }
Step ClickAt(int at) { return Step{Step::Click, "", 0, false, false, at}; }
Step ShiftClickAt(int at) { return Step{Step::ShiftClick, "", 0, false, false, at}; }
Step DragFromTo(int from, int to) { return Step{Step::Drag, "", 0, false, false, from, to}; }
Step DoubleClickAt(int at) { return Step{Step::DoubleClick, "", 0, false, false, at}; }

// The steps of a script: characters are typed; "<...>" is a key, "S-",
// "C-" or "CS-" before it holding Shift, Ctrl or both ("<C-v>", "<S-Left>"),
// or a mouse action at character positions ("<click 2>", "<shift-click 4>",
// "<drag 4 1>", "<dblclick 5>").
std::vector<Step> Steps(const std::string& script) {
  static const std::map<std::string, UINT> keys = {
      {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP},   {"Down", VK_DOWN}, {"Home", VK_HOME},
      {"End", VK_END},   {"Del", VK_DELETE},  {"BS", VK_BACK}, {"Ins", VK_INSERT}};
  std::vector<Step> steps;
  for (std::size_t at = 0; at < script.size();) {
    if (script[at] != '<') {
      steps.push_back(Typed(std::string(1, script[at++]).c_str()));
      continue;
    }
    std::size_t close = script.find('>', at);
    std::string token = script.substr(at + 1, close - at - 1);
    at = close + 1;
    int from = 0, to = 0;
    if (std::sscanf(token.c_str(), "click %d", &from) == 1) {
      steps.push_back(ClickAt(from));
    } else if (std::sscanf(token.c_str(), "shift-click %d", &from) == 1) {
      steps.push_back(ShiftClickAt(from));
    } else if (std::sscanf(token.c_str(), "drag %d %d", &from, &to) == 2) {
      steps.push_back(DragFromTo(from, to));
    } else if (std::sscanf(token.c_str(), "dblclick %d", &from) == 1) {
      steps.push_back(DoubleClickAt(from));
    } else {
      std::size_t dash = token.find('-');
      std::string held = dash == std::string::npos ? "" : token.substr(0, dash);
      std::string name = dash == std::string::npos ? token : token.substr(dash + 1);
      UINT key = keys.count(name) ? keys.at(name) : static_cast<UINT>(std::toupper(name[0]));
      steps.push_back(Step{Step::Key, "", key, held.find('S') != std::string::npos,
                           held.find('C') != std::string::npos});
    }
  }
  return steps;
}

struct Case {
  const char* name;
  DWORD style;  // besides a child's, the border and ES_AUTOHSCROLL
  const char* initial;
  std::optional<std::string> clipboard;
  const char* steps;
  const char* text;
  int selectionStart;
  int selectionEnd;
  int changes;
  std::optional<std::string> clipboardAfter = std::nullopt;
  std::size_t beeps = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class EditTest : public HeadlessTest, public ::testing::WithParamInterface<Case> {
 protected:
  static constexpr int kId = 40;
  HWND dialog = nullptr;

  void SetUp() override {
    HeadlessTest::SetUp();
    changes.clear();
    fullNotices = 0;
    dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, Parent, 0);
    ASSERT_NE(dialog, nullptr);
  }

  // A box 100 pixels wide: room for 11 characters.
  HWND MakeEdit(DWORD style, const char* text) {
    HWND edit =
        CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | style, 200,
                        5, 100, 20, dialog, reinterpret_cast<HMENU>(kId), nullptr, nullptr);
    SetWindowTextA(edit, text);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, 0);
    changes.clear();
    return edit;
  }

  void Do(HWND edit, const Step& step) {
    auto mouse = [edit](UINT message, WPARAM keys, int at) {
      win::PostMouseInput(edit, message, keys, XOfCharacter(at), 10);
    };
    switch (step.kind) {
      case Step::Type:
        for (char c : step.text) {
          bool upper = c >= 'A' && c <= 'Z';
          UINT key =
              (c >= 'a' && c <= 'z') ? static_cast<UINT>(c - 'a' + 'A') : static_cast<UINT>(c);
          if (c == ' ') key = VK_SPACE;
          if (upper) KeyDown(VK_SHIFT);
          PressKey(key);
          if (upper) KeyUp(VK_SHIFT);
        }
        break;
      case Step::Key:
        if (step.shift) KeyDown(VK_SHIFT);
        if (step.control) KeyDown(VK_CONTROL);
        PressKey(step.key);
        if (step.control) KeyUp(VK_CONTROL);
        if (step.shift) KeyUp(VK_SHIFT);
        break;
      case Step::Click:
      case Step::ShiftClick: {
        WPARAM keys = MK_LBUTTON | (step.kind == Step::ShiftClick ? MK_SHIFT : 0);
        mouse(WM_LBUTTONDOWN, keys, step.from);
        mouse(WM_LBUTTONUP, keys & ~MK_LBUTTON, step.from);
        break;
      }
      case Step::Drag:
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, step.from);
        mouse(WM_MOUSEMOVE, MK_LBUTTON, (step.from + step.to) / 2);
        mouse(WM_MOUSEMOVE, MK_LBUTTON, step.to);
        mouse(WM_LBUTTONUP, 0, step.to);
        mouse(WM_MOUSEMOVE, 0, step.from);  // the button is up: no more selecting
        break;
      case Step::DoubleClick:
        mouse(WM_LBUTTONDOWN, MK_LBUTTON, step.from);
        mouse(WM_LBUTTONUP, 0, step.from);
        mouse(WM_LBUTTONDBLCLK, MK_LBUTTON, step.from);
        mouse(WM_LBUTTONUP, 0, step.from);
        break;
      case Step::RightClick:
        mouse(WM_RBUTTONDOWN, MK_RBUTTON, step.from);
        mouse(WM_RBUTTONUP, 0, step.from);
        break;
    }
    Pump(dialog);
  }

  static std::string Text(HWND hwnd) {
    char text[128] = {};
    GetWindowTextA(hwnd, text, sizeof(text));
    return text;
  }

  static std::pair<int, int> Selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {static_cast<int>(start), static_cast<int>(end)};
  }
};

TEST_P(EditTest, SequenceLeavesTextSelectionAndNotices) {
  const Case& c = GetParam();
  HWND edit = MakeEdit(ES_AUTOHSCROLL | c.style, c.initial);
  display::headless::SetClipboard(c.clipboard);
  for (const Step& step : Steps(c.steps)) Do(edit, step);
  EXPECT_EQ(Text(edit), c.text);
  EXPECT_EQ(Selection(edit), std::make_pair(c.selectionStart, c.selectionEnd));
  EXPECT_EQ(changes[kId], c.changes);
  EXPECT_EQ(display::headless::Clipboard(), c.clipboardAfter ? c.clipboardAfter : c.clipboard);
  EXPECT_EQ(display::headless::BeepCount(), c.beeps);
}

const std::string kClip = "clip";

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Sequences, EditTest,
    ::testing::Values(
        // Keys move the caret, and editing happens where it is.
        Case{"TypeLeftType", ES_NUMBER, "", {}, "123<Left>9", "1293", 3, 3, 4},
        Case{"LeftDelete", ES_NUMBER, "", {}, "123<Left><Del>", "12", 2, 2, 4},
        Case{"HomeType", ES_NUMBER, "", {}, "123<Home>4", "4123", 1, 1, 4},
        Case{"DeleteAtTheEndDoesNothing", 0, "ab", {}, "<End><Del>", "ab", 2, 2, 0},
        Case{"BackspaceInTheMiddle", 0, "abcd", {}, "<Right><Right><BS>", "acd", 1, 1, 1},
        Case{"BackspaceAtTheStartDoesNothing", 0, "ab", {}, "<BS>", "ab", 0, 0, 0},
        Case{"RightStopsAtTheEnd", 0, "ab", {}, "<Right><Right><Right>", "ab", 2, 2, 0},
        Case{"UpAndDownAreLeftAndRight", 0, "abc", {}, "<Down><Down><Up>", "abc", 1, 1, 0},
        Case{"CtrlRightByWords", 0, "one two  three", {}, "<C-Right><C-Right>", "one two  three", 9, 9, 0},
        Case{"CtrlLeftByWords", 0, "one two  three", {}, "<End><C-Left><C-Left>", "one two  three", 4, 4, 0},
        Case{"UTF8CharacterIsOneStep", 0, "a\xed\x95\x9c" "b", {}, "<End><Left><Left><BS>", "\xed\x95\x9c" "b", 0, 0, 1},
        // Shift extends the selection from where it started.
        Case{"ShiftLeftSelects", 0, "abcd", {}, "<End><S-Left><S-Left>", "abcd", 2, 4, 0},
        Case{"ShiftEndSelectsToTheEnd", 0, "abcd", {}, "<Right><S-End>", "abcd", 1, 4, 0},
        Case{"CtrlShiftRightSelectsAWord", 0, "one two", {}, "<CS-Right>", "one two", 0, 4, 0},
        Case{"ShiftBackOverTheAnchor", 0, "abcd", {}, "<Right><Right><S-Right><S-Left><S-Left>", "abcd", 1, 2, 0},
        Case{"LeftCollapsesASelectionToItsStart", 0, "abcd", {}, "<End><S-Left><S-Left><Left>", "abcd", 2, 2, 0},
        Case{"TypingReplacesTheSelection", 0, "abcd", {}, "<End><S-Left><S-Left>x", "abx", 3, 3, 1},
        Case{"DeleteRemovesTheSelection", 0, "abcd", {}, "<S-Right><S-Right><Del>", "cd", 0, 0, 1},
        // The mouse.
        Case{"ClickPlacesTheCaret", 0, "abcd", {}, "<click 2>x", "abxcd", 3, 3, 1},
        Case{"ClickPastTheEndGoesToTheEnd", 0, "ab", {}, "<click 9>", "ab", 2, 2, 0},
        Case{"ShiftClickExtends", 0, "abcdef", {}, "<click 1><shift-click 4>", "abcdef", 1, 4, 0},
        Case{"DragSelects", 0, "abcdef", {}, "<drag 4 1>", "abcdef", 1, 4, 0},
        Case{"DoubleClickSelectsTheWordAndItsBlanks", 0, "one two three", {}, "<dblclick 5>", "one two three", 4, 8, 0},
        // The clipboard.
        Case{"CtrlCCopies", 0, "abcd", kClip, "<S-Right><S-Right><C-c>", "abcd", 0, 2, 0, "ab"},
        Case{"CtrlXCuts", 0, "abcd", kClip, "<S-Right><C-x>", "bcd", 0, 0, 1, "a"},
        Case{"CtrlVPastesAtTheCaret", 0, "abcd", kClip, "<click 2><C-v>", "abclipcd", 6, 6, 1},
        Case{"CtrlInsertCopies", 0, "abcd", kClip, "<End><S-Left><C-Ins>", "abcd", 3, 4, 0, "d"},
        Case{"ShiftDeleteCuts", 0, "abcd", kClip, "<End><S-Left><S-Del>", "abc", 3, 3, 1, "d"},
        Case{"ShiftInsertPastes", 0, "ab", kClip, "<End><S-Ins>", "abclip", 6, 6, 1},
        Case{"CopyWithoutASelectionKeepsTheClipboard", 0, "abcd", kClip, "<C-c><C-x>", "abcd", 0, 0, 0},
        Case{"PasteTakesTheFirstLine", 0, "", std::string("one\r\ntwo"), "<C-v>", "one", 3, 3, 1},
        Case{"PasteWithAnEmptyClipboardDoesNothing", 0, "ab", std::nullopt, "<C-v>", "ab", 0, 0, 0},
        // Undo: a run of typing or erasing is one change, and undoing twice redoes.
        Case{"UndoTakesBackTheTyping", 0, "ab", {}, "<End>xyz<C-z>", "ab", 2, 2, 4},
        Case{"UndoTwiceRedoes", 0, "ab", {}, "<End>xyz<C-z><C-z>", "abxyz", 5, 5, 5},
        Case{"UndoTakesBackTheLastRunOnly", 0, "", {}, "ab<Left>c<C-z>", "ab", 1, 1, 4},
        Case{"UndoTakesBackTheErasingRun", 0, "abcdef", {}, "<End><BS><BS><Left><Left><Del><Del><C-z>", "abcd", 2, 2, 5},
        Case{"UndoPutsBackWhatWasCut", 0, "abcd", kClip, "<S-Right><S-Right><C-x><C-z>", "abcd", 0, 2, 2, "ab"},
        Case{"NothingToUndoAfterTheProgramSetTheText", 0, "ab", {}, "<C-z>", "ab", 0, 0, 0},
        // Digits-only boxes refuse everything else, typed or pasted, with the alert.
        Case{"DigitsOnlyRefusesALetter", ES_NUMBER, "12", {}, "<End>a", "12", 2, 2, 0, std::nullopt, 1},
        Case{"DigitsOnlyRefusesAPasteWithALetter", ES_NUMBER, "12", std::string("3a"), "<End><C-v>", "12", 2, 2, 0, std::nullopt, 1},
        Case{"DigitsOnlyTakesAPasteOfDigits", ES_NUMBER, "12", std::string("34"), "<End><C-v>", "1234", 4, 4, 1},
        // Read-only boxes move, select and copy, and change nothing.
        Case{"ReadOnlySelectsAndCopies", ES_READONLY, "fixed", kClip, "<End><S-Left><S-Left><C-c>", "fixed", 3, 5, 0, "ed"},
        Case{"ReadOnlyChangesNothing", ES_READONLY, "fixed", kClip, "<End><S-Left><Del><BS>x<C-x><C-v><S-Del><S-Ins><C-z>", "fixed", 4, 5, 0}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(EditTest, RightClickMenuEnablesWhatApplies) {
  struct MenuCase {
    DWORD style;
    const char* text;
    std::optional<std::string> clipboard;
    int selectStart, selectEnd;
    bool typeFirst;
    std::vector<UINT> enabled;
  };
  const MenuCase cases[] = {
      {0, "", std::nullopt, 0, 0, false, {}},
      {0, "abcd", std::nullopt, 0, 0, false, {EM_SETSEL}},
      {0, "abcd", kClip, 1, 3, false, {WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, EM_SETSEL}},
      {0, "abcd", kClip, 0, 0, true, {WM_UNDO, WM_PASTE, EM_SETSEL}},
      {0, "abcd", std::nullopt, 0, -1, false, {WM_CUT, WM_COPY, WM_CLEAR}},
      {ES_READONLY, "abcd", kClip, 1, 3, false, {WM_COPY, EM_SETSEL}},
  };
  SetThreadUILanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
  for (const MenuCase& m : cases) {
    SCOPED_TRACE(::testing::Message() << "text \"" << m.text << "\", selection " << m.selectStart
                                      << ".." << m.selectEnd);
    HWND edit = MakeEdit(m.style, m.text);
    display::headless::SetClipboard(m.clipboard);
    if (m.typeFirst) {
      Do(edit, Press(VK_END));
      Do(edit, Typed("x"));
    }
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(m.selectStart), m.selectEnd);
    std::size_t shown = display::headless::MenusShown().size();
    Do(edit, Step{Step::RightClick, "", 0, false, false, 1});
    ASSERT_EQ(display::headless::MenusShown().size(), shown + 1);
    const win::ShownMenu& menu = display::headless::MenusShown().back();
    EXPECT_EQ(menu.owner, edit);
    std::vector<std::string> texts;
    std::vector<UINT> enabled;
    for (const win::ShownMenuItem& item : menu.items) {
      texts.push_back(item.text);
      if (item.enabled) enabled.push_back(item.id);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"&Undo", "", "Cu&t", "&Copy", "&Paste", "&Delete",
                                               "", "Select &All"}));
    EXPECT_EQ(enabled, m.enabled);
    DestroyWindow(edit);
  }
  SetThreadUILanguage(0);
}

TEST_F(EditTest, TheMenuSpeaksTheUsersLanguage) {
  HWND edit = MakeEdit(0, "abcd");
  SetThreadUILanguage(MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN));
  Do(edit, Step{Step::RightClick, "", 0, false, false, 1});
  SetThreadUILanguage(0);
  ASSERT_FALSE(display::headless::MenusShown().empty());
  std::vector<std::string> texts;
  for (const win::ShownMenuItem& item : display::headless::MenusShown().back().items) {
    texts.push_back(item.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"실행 취소(&U)", "", "잘라내기(&T)", "복사(&C)",
                                             "붙여넣기(&P)", "삭제(&D)", "", "모두 선택(&A)"}));
  DestroyWindow(edit);
}

TEST_F(EditTest, MenuChoicesActOnTheBox) {
  HWND edit = MakeEdit(0, "abcd");
  display::headless::SetClipboard(kClip);
  struct Choice {
    UINT id;
    const char* text;
    std::pair<int, int> selection;
    const char* clipboard;
  };
  const Choice choices[] = {
      {EM_SETSEL, "abcd", {0, 4}, "clip"},  // Select All
      {WM_COPY, "abcd", {0, 4}, "abcd"},   {WM_CLEAR, "", {0, 0}, "abcd"},
      {WM_PASTE, "abcd", {4, 4}, "abcd"},  {WM_UNDO, "", {0, 0}, "abcd"},  // the paste undone
  };
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.id);
    Do(edit, Step{Step::RightClick, "", 0, false, false, 0});
    display::headless::ChooseMenuItem(c.id);
    Pump(dialog);
    EXPECT_EQ(Text(edit), c.text);
    EXPECT_EQ(Selection(edit), c.selection);
    EXPECT_EQ(display::headless::Clipboard(), c.clipboard);
  }
  EXPECT_EQ(changes[kId], 3);
  EXPECT_EQ(GetFocus(), edit);
}

TEST_F(EditTest, TheMenuKeyAndShiftF10OpenTheMenuUnderTheCaret) {
  HWND edit = MakeEdit(0, "abcd");
  Do(edit, Press(VK_END));
  Do(edit, Press(VK_APPS));
  ASSERT_EQ(display::headless::MenusShown().size(), 1u);
  POINT caret{XOfCharacter(4), 0};
  ClientToScreen(edit, &caret);
  EXPECT_EQ(display::headless::MenusShown().back().at.x, caret.x);
  // F10 is a system key, as on Windows.
  KeyDown(VK_SHIFT);
  win::PostKeyInput(WM_SYSKEYDOWN, VK_F10, win::MakeKeyData(1, 0, false, false, false, false));
  win::PostKeyInput(WM_SYSKEYUP, VK_F10, win::MakeKeyData(1, 0, false, false, true, true));
  KeyUp(VK_SHIFT);
  Pump(dialog);
  EXPECT_EQ(display::headless::MenusShown().size(), 2u);
}

// A long text scrolls so that the caret stays in the box, and a click hits
// the character shown under it.
TEST_F(EditTest, LongTextScrollsToKeepTheCaretInView) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "abcdefghijklmnopqrstuvwxyz");
  win::EditLayout layout;
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_EQ(layout.textLeft, layout.textArea.left);
  Do(edit, Press(VK_END));
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_LT(layout.textLeft, layout.textArea.left);
  EXPECT_GE(layout.caretX, layout.textArea.left);
  EXPECT_LT(layout.caretX, layout.textArea.right);
  // Characters that the box shows are where a click finds them.
  int shownFirst = (layout.textArea.left - layout.textLeft + kCharWidth - 1) / kCharWidth;
  win::PostMouseInput(edit, WM_LBUTTONDOWN, MK_LBUTTON,
                      layout.textLeft + kCharWidth * (shownFirst + 1), 10);
  win::PostMouseInput(edit, WM_LBUTTONUP, 0, layout.textLeft + kCharWidth * (shownFirst + 1), 10);
  Pump(dialog);
  EXPECT_EQ(Selection(edit), std::make_pair(shownFirst + 1, shownFirst + 1));
  Do(edit, Press(VK_HOME));
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_EQ(layout.textLeft, layout.textArea.left);
  EXPECT_EQ(layout.caretX, layout.textArea.left);
  // Deleting back to a text that fits shows it all again.
  SendMessageA(edit, EM_SETSEL, 2, -1);
  Do(edit, Press(VK_DELETE));
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_EQ(layout.textLeft, layout.textArea.left);
}

TEST_F(EditTest, CentredTextStaysCentredUntilItFillsTheBox) {
  HWND edit = MakeEdit(ES_CENTER | ES_AUTOHSCROLL, "ab");
  win::EditLayout layout;
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  int room = layout.textArea.right - layout.textArea.left;
  EXPECT_EQ(layout.textLeft, layout.textArea.left + (room - 2 * kCharWidth) / 2);
  // A click left of the text puts the caret at its start, right of it at its end.
  win::PostMouseInput(edit, WM_LBUTTONDOWN, MK_LBUTTON, layout.textArea.left, 10);
  Pump(dialog);
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
  win::PostMouseInput(edit, WM_LBUTTONDOWN, MK_LBUTTON, layout.textArea.right - 1, 10);
  Pump(dialog);
  EXPECT_EQ(Selection(edit), std::make_pair(2, 2));
  Do(edit, Typed("cdefghijklmnopq"));
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_LT(layout.textLeft, layout.textArea.left);
  EXPECT_LT(layout.caretX, layout.textArea.right);
}

// What the user puts in stops at 32767 bytes, as in Windows' edit, and
// never inside a character: a paste of a whole file keeps the box usable.
TEST_F(EditTest, APasteStopsAtTheLimitBetweenCharacters) {
  HWND edit = MakeEdit(ES_AUTOHSCROLL, "");
  std::string korean;
  for (int i = 0; i < 20000; ++i) korean += "\xed\x95\x9c";
  display::headless::SetClipboard(korean);
  Do(edit, CtrlPress('V'));
  EXPECT_EQ(GetWindowTextLengthA(edit), 32766);
  EXPECT_EQ(Selection(edit), std::make_pair(32766, 32766));
  EXPECT_EQ(changes[kId], 1);
  EXPECT_EQ(fullNotices, 1);
  Do(edit, Typed("a"));
  EXPECT_EQ(GetWindowTextLengthA(edit), 32767);
  Do(edit, Typed("b"));
  EXPECT_EQ(GetWindowTextLengthA(edit), 32767);
  EXPECT_EQ(changes[kId], 2);
  EXPECT_EQ(fullNotices, 2);
  win::EditLayout layout;
  ASSERT_TRUE(win::GetEditLayout(edit, &layout));
  EXPECT_LT(layout.caretX, layout.textArea.right);
}

// A handler of EN_CHANGE may put other text in the box (as the key-delay box
// empties itself): the box then holds that text, with the caret at its start.
INT_PTR CALLBACK Emptying(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && HIWORD(wParam) == EN_CHANGE) {
    ++changes[LOWORD(wParam)];
    HWND edit = GetDlgItem(dialog, LOWORD(wParam));
    if (GetWindowTextLengthA(edit) > 4) SetWindowTextA(edit, "");
  }
  return message == WM_COMMAND;
}

TEST_F(EditTest, AChangeHandlerMayReplaceTheText) {
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&Emptying));
  HWND edit = MakeEdit(ES_NUMBER, "1234");
  display::headless::SetClipboard(std::string("5"));
  Do(edit, Press(VK_END));
  Do(edit, CtrlPress('V'));
  EXPECT_EQ(Text(edit), "");
  EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
  EXPECT_EQ(changes[kId], 2);
  Do(edit, Typed("7"));
  EXPECT_EQ(Text(edit), "7");
}

}  // namespace
}  // namespace wintest
