// SPDX-License-Identifier: MIT
// The key capture dialog: sequences of key events and the text and state they
// leave, under both variants; the buttons, Esc, Tab and the input method.
#include <sstream>
#include <string>
#include <vector>

#include "app/make_custom_key_dlg.h"
#include "platform/win/imm.h"
#include "tests/app/main_dialog_fixture.h"

namespace apptest {
namespace {

using display::headless::ClickInActiveWindow;
using display::headless::PressKey;

// Key events written as "+Ctrl" (pressed), "-Ctrl" (released) and "*Ctrl"
// (repeated while held). Alt and a name marked "!" ("+!F4") come as system
// keys, with the Alt bit, as they do while Alt is held.
std::vector<MSG> KeyEvents(const std::string& script) {
  struct Name {
    const char* name;
    UINT vk;
  };
  const Name names[] = {{"Ctrl", VK_CONTROL}, {"Shift", VK_SHIFT}, {"Alt", VK_MENU},
                        {"Enter", VK_RETURN}, {"Space", VK_SPACE}, {"Tab", VK_TAB},
                        {"F4", VK_F4},        {"F10", VK_F10},     {"Num1", VK_NUMPAD1},
                        {"RWin", VK_RWIN}};
  std::vector<MSG> events;
  std::istringstream in(script);
  for (std::string token; in >> token;) {
    const char kind = token[0];
    std::string name = token.substr(1);
    bool system = name[0] == '!' || name == "Alt";
    if (name[0] == '!') name = name.substr(1);
    UINT vk = name.size() == 1 ? static_cast<UINT>(name[0]) : 0;
    for (const Name& n : names) {
      if (name == n.name) vk = n.vk;
    }
    EXPECT_NE(vk, 0u) << token;
    bool released = kind == '-';
    UINT message =
        released ? (system ? WM_SYSKEYUP : WM_KEYUP) : (system ? WM_SYSKEYDOWN : WM_KEYDOWN);
    LPARAM data = win::MakeKeyData(1, 0, false, system, kind != '+', released);
    events.push_back(MSG{nullptr, message, vk, data, 0, POINT{0, 0}});
  }
  return events;
}

void Post(const std::string& script) {
  for (const MSG& m : KeyEvents(script)) win::PostKeyInput(m.message, m.wParam, m.lParam);
}

// What a capture leaves.
struct Outcome {
  std::string text;  // shown in the edit control
  int step = 0;
  bool done = false;
  bool buttons = false;  // "Retry", "O   K" and "Cancel" enabled

  bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  return out << "\"" << o.text << "\" step " << o.step << (o.done ? " done" : "")
             << (o.buttons ? " buttons" : "");
}

class CaptureDialogTest : public MainDialogTest {
 protected:
  // The result of the modal run once `check` has looked at the open dialog.
  static constexpr INT_PTR kChecked = 100;

  // Runs the dialog under `keyMode` through the scripted steps, each of which
  // runs once the dialog waits again, and then ends it unless a step did.
  INT_PTR Run(int keyMode, const std::vector<std::function<void(CMakeCustomKeyDlg&)>>& steps) {
    CMakeCustomKeyDlg dlg;
    dlg.SetKeyMode(keyMode);
    for (const auto& step : steps) Then([&dlg, step] { step(dlg); });
    Then([&dlg] {
      if (IsWindow(dlg.m_hWnd)) dlg.EndDialog(kChecked);
    });
    INT_PTR result = dlg.DoModal();
    // Steps left over after the dialog ended must not run in another loop.
    if (display::headless::PendingActions() > 0) {
      ADD_FAILURE() << "the dialog ended before its script did";
      display::headless::Install();
    }
    return result;
  }

  static Outcome OutcomeOf(const CMakeCustomKeyDlg& dlg) {
    EXPECT_EQ(Text(dlg.m_editKeyValue), dlg.m_strKeyValue.str()) << "the text is shown";
    bool buttons = dlg.m_btnRetry.IsWindowEnabled() != FALSE;
    EXPECT_EQ(dlg.m_btnOK.IsWindowEnabled() != FALSE, buttons);
    EXPECT_EQ(dlg.m_btnCancel.IsWindowEnabled() != FALSE, buttons);
    return Outcome{Text(dlg.m_editKeyValue), dlg.m_nStep, dlg.m_bDone, buttons};
  }

  Outcome Capture(int keyMode, const std::string& script) {
    Outcome outcome;
    INT_PTR result = Run(keyMode, {[&](CMakeCustomKeyDlg&) { Post(script); },
                                   [&](CMakeCustomKeyDlg& dlg) { outcome = OutcomeOf(dlg); }});
    EXPECT_EQ(result, kChecked) << "no key ends the dialog";
    return outcome;
  }
};

TEST_F(CaptureDialogTest, KeyEventsMakeTheTextStepByStep) {
  struct Case {
    const char* what;
    const char* keys;
    Outcome twoStep;
    Outcome threeStep;
  };
  const Case cases[] = {
      {"steps", "+Ctrl +A -A -Ctrl +B -B",
       {"CTRL+A->B", 2, true, true}, {"CTRL+A->B", 3, false, true}},
      {"steps to the last", "+Ctrl +A -A -Ctrl +B -B +Space -Space",
       {"CTRL+A->B", 2, true, true}, {"CTRL+A->B->SPACE", 4, true, true}},
      {"a held key adds its name once", "+Ctrl *Ctrl *Ctrl +A",
       {"CTRL+A", 0, false, false}, {"CTRL+A", 0, false, false}},
      {"a fourth name is dropped", "+Ctrl +Shift +Alt +A",
       {"CTRL+SHIFT+ALT", 0, false, false}, {"CTRL+SHIFT+ALT", 0, false, false}},
      {"releasing one key of a chord closes the step", "+Ctrl +A -Ctrl +B",
       {"CTRL+A->B", 2, false, true}, {"CTRL+A->B", 2, false, true}},
      {"a key-up before the first key closes step 1", "-Shift +Ctrl +A -A",
       {"CTRL->A", 2, true, true}, {"CTRL->A", 3, false, true}},
      {"Enter is captured and closes its step once", "+A -A +Enter -Enter",
       {"A->ENTER", 2, true, true}, {"A->ENTER", 3, false, true}},
      {"Alt, F10 and Alt+F4 only give names", "+Alt +!F4 -!F4 -Alt +!F10",
       {"ALT+F4->F10", 2, false, true}, {"ALT+F4->F10", 2, false, true}},
      {"keys after the last step are ignored", "+A -A +B -B +C -C",
       {"A->B", 2, true, true}, {"A->B->C", 4, true, true}},
      {"keys outside the catalogue", "+Num1 +RWin",
       {"error+error", 0, false, false}, {"error+error", 0, false, false}},
      {"Tab is not captured, its key-up is", "+Tab -Tab +A",
       {"A", 1, false, true}, {"A", 1, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Capture(KEY_MODE_TWO_STEP, c.keys), c.twoStep) << "two-step";
    EXPECT_EQ(Capture(KEY_MODE_THREE_STEP, c.keys), c.threeStep) << "three-step";
  }
}

TEST_F(CaptureDialogTest, WithoutAKeyModeNothingIsCapturedAndOkGivesEmptyText) {
  CMakeCustomKeyDlg dlg;
  dlg.SetKeyMode(KEY_MODE_NONE);
  Then([] { Post("+A -A +B"); });
  Then([&] {
    EXPECT_EQ(OutcomeOf(dlg), (Outcome{"", 0, false, true})) << "key-ups still enable the buttons";
    ClickInActiveWindow(IDC_BTN_CAPTURE_OK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strKeyValue, "");
}

TEST_F(CaptureDialogTest, OkAndCancelEndTheDialogWithTheTextKept) {
  struct Case {
    int button;
    INT_PTR result;
  };
  for (Case c : {Case{IDC_BTN_CAPTURE_OK, IDOK}, Case{IDC_BTN_CAPTURE_CANCEL, IDCANCEL}}) {
    CMakeCustomKeyDlg dlg;
    dlg.SetKeyMode(KEY_MODE_TWO_STEP);
    Then([] { Post("+Ctrl +L -L"); });
    Then([&] { ClickInActiveWindow(c.button); });
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.m_strKeyValue, "CTRL+L");
  }
}

TEST_F(CaptureDialogTest, EscEndsWithCancelEvenBeforeAnyKey) {
  for (const char* before : {"", "+Ctrl +A"}) {
    SCOPED_TRACE(before);
    CMakeCustomKeyDlg dlg;
    dlg.SetKeyMode(KEY_MODE_TWO_STEP);
    Then([before] {
      Post(before);
      PressKey(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST_F(CaptureDialogTest, RetryStartsAFreshCapture) {
  Outcome afterRetry;
  Outcome afterNextKey;
  Run(KEY_MODE_TWO_STEP, {[](CMakeCustomKeyDlg&) { Post("+A -A +B -B"); },
                          [](CMakeCustomKeyDlg&) { ClickInActiveWindow(IDC_BTN_RETRY); },
                          [&](CMakeCustomKeyDlg& dlg) {
                            afterRetry = OutcomeOf(dlg);
                            EXPECT_TRUE(dlg.m_bFirstKey);
                            Post("+C");
                          },
                          [&](CMakeCustomKeyDlg& dlg) { afterNextKey = OutcomeOf(dlg); }});
  EXPECT_EQ(afterRetry, (Outcome{"", 0, false, false}));
  EXPECT_EQ(afterNextKey, (Outcome{"C", 0, false, false}));
}

// Once Tab has given a button the focus, keys go to that button.
TEST_F(CaptureDialogTest, KeysForAFocusedButtonAreNotCaptured) {
  Outcome outcome;
  Run(KEY_MODE_THREE_STEP, {[](CMakeCustomKeyDlg&) { Post("+A -A +Tab -Tab"); },
                            [](CMakeCustomKeyDlg& dlg) {
                              EXPECT_EQ(GetFocus(), dlg.m_btnRetry.m_hWnd);
                              Post("+B -B");
                            },
                            [&](CMakeCustomKeyDlg& dlg) { outcome = OutcomeOf(dlg); }});
  EXPECT_EQ(outcome, (Outcome{"A", 1, false, true}));
}

// Every key-down first switches a native input mode off, the sentence mode
// and the other conversion bits kept; the key is named from its virtual key.
TEST_F(CaptureDialogTest, TheFirstKeyDownSwitchesTheNativeInputModeOff) {
  for (int keyMode : {KEY_MODE_TWO_STEP, KEY_MODE_NONE}) {
    SCOPED_TRACE(keyMode);
    DWORD conversion = 0;
    DWORD sentence = 0;
    std::string text;
    Run(keyMode, {[](CMakeCustomKeyDlg& dlg) {
                    HIMC context = ImmGetContext(dlg.m_hWnd);
                    ImmSetConversionStatus(context, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE,
                                           IME_SMODE_PHRASEPREDICT);
                    ImmReleaseContext(dlg.m_hWnd, context);
                    Post("+A");
                  },
                  [&](CMakeCustomKeyDlg& dlg) {
                    HIMC context = ImmGetContext(dlg.m_hWnd);
                    ImmGetConversionStatus(context, &conversion, &sentence);
                    ImmReleaseContext(dlg.m_hWnd, context);
                    text = Text(dlg.m_editKeyValue);
                  }});
    EXPECT_EQ(conversion, static_cast<DWORD>(IME_CMODE_FULLSHAPE));
    EXPECT_EQ(sentence, static_cast<DWORD>(IME_SMODE_PHRASEPREDICT));
    EXPECT_EQ(text, keyMode == KEY_MODE_NONE ? "" : "A");
  }
}

}  // namespace
}  // namespace apptest
