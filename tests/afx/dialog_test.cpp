// SPDX-License-Identifier: MIT
// Modal dialogs of the class library, driven headless through the scripted
// actions that run whenever the modal loop waits for input.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/user/remote_windows.h"
#include "tests/afx/form_dialog.h"

namespace afxtest {
namespace {

using display::headless::MessageBoxesShown;
using display::headless::PressKey;

class DialogTest : public AfxTest {
 protected:
  CWinApp app;
  CFormDlg dlg;

  void SetUp() override {
    AfxTest::SetUp();
    app.m_pMainWnd = &dlg;
  }

  void TypeNumber(const char* text) {
    Then([this, text] { ::SetDlgItemTextA(dlg.m_hWnd, IDC_NUMBER, text); });
  }
  static std::string BoxText(std::size_t index) { return MessageBoxesShown().at(index).info.text; }
};

TEST_F(DialogTest, EscapeEndsWithCancel) {
  Then([] { PressKey(VK_ESCAPE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_hWnd, nullptr) << "the window is gone after the run";
}

TEST_F(DialogTest, EnterRunsTheOkActionWhichStoresTheValue) {
  TypeNumber("1000");
  Then([] { PressKey(VK_RETURN); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nValue, 1000);
  EXPECT_TRUE(MessageBoxesShown().empty());
}

TEST_F(DialogTest, CloseBoxEndsWithCancel) {
  Then([this] { win::PostSysCommand(dlg.m_hWnd, SC_CLOSE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

struct Invalid {
  const char* typed;
  const char* message;
};

class InvalidValueTest : public DialogTest, public ::testing::WithParamInterface<Invalid> {};

TEST_P(InvalidValueTest, ShowsTheLibraryMessageAndKeepsTheDialogOpenWithTheFocusOnTheBox) {
  int focusAfterBox = 0;
  DWORD selEnd = 0;
  TypeNumber(GetParam().typed);
  Then([] { PressKey(VK_RETURN); });          // the OK action: validation fails
  Then([] { PressKey(VK_RETURN); });          // answers the message box
  Then([&] {
    focusAfterBox = GetDlgCtrlID(GetFocus());
    ::SendMessageA(GetFocus(), EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selEnd));
    PressKey(VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_EQ(MessageBoxesShown().size(), 1u);
  EXPECT_EQ(BoxText(0), GetParam().message);
  EXPECT_EQ(MessageBoxesShown()[0].info.caption, AfxGetAppName());
  EXPECT_EQ(MessageBoxesShown()[0].info.type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
  EXPECT_EQ(focusAfterBox, static_cast<int>(IDC_NUMBER));
  EXPECT_EQ(selEnd, std::string(GetParam().typed).size()) << "the text is selected for retyping";
}

INSTANTIATE_TEST_SUITE_P(
    Values, InvalidValueTest,
    ::testing::Values(Invalid{"", "정수를 입력하십시오."},
                      Invalid{"12x", "정수를 입력하십시오."},
                      Invalid{"99999999999", "정수를 입력하십시오."},
                      Invalid{"499", "500에서 5000 사이의 정수를 입력하십시오."},
                      Invalid{"5001", "500에서 5000 사이의 정수를 입력하십시오."}));

TEST_F(DialogTest, BoundsAreValid) {
  TypeNumber(" 0500 ");
  Then([] { PressKey(VK_RETURN); });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_nValue, 500);
}

TEST_F(DialogTest, PreTranslateMessageSeesKeysBeforeTheDialogManager) {
  std::vector<WPARAM> seen;
  dlg.preTranslate = [&](MSG* msg) {
    if (msg->message == WM_KEYDOWN) seen.push_back(msg->wParam);
    return msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && seen.size() == 1;
  };
  Then([] { PressKey(VK_ESCAPE); });  // eaten
  Then([] { PressKey(VK_ESCAPE); });  // ends the dialog
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<WPARAM>{VK_ESCAPE, VK_ESCAPE}));
}

TEST_F(DialogTest, TabMovesTheFocusAlongTheTabStops) {
  std::vector<int> visited;
  auto tab = [&] {
    PressKey(VK_TAB);
  };
  auto note = [&] { visited.push_back(GetDlgCtrlID(GetFocus())); };
  dlg.onInit = [](CFormDlg& d) { d.m_list.EnableWindow(FALSE); };
  Then(note);
  Then(tab);
  Then(note);
  Then(tab);
  Then(note);
  Then([] { PressKey(VK_ESCAPE); });
  dlg.DoModal();
  // The list is disabled: the first stop is the number box.
  EXPECT_EQ(visited, (std::vector<int>{IDC_NUMBER, IDC_SHOWN, IDC_NESTED}));
}

TEST_F(DialogTest, QuitMessageEndsNestedAndOuterLoopsAndStaysPosted) {
  INT_PTR nestedResult = 0;
  dlg.onNested = [&](CFormDlg&) {
    CFormDlg nested(IDD_NESTED);
    nestedResult = nested.DoModal();
  };
  Then([this] { win::PostClick(dlg.GetDlgItem(IDC_NESTED)->m_hWnd); });
  Then([] { PostQuitMessage(0); });
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_EQ(nestedResult, -1);
  MSG msg;
  EXPECT_TRUE(::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(DialogTest, CloseButtonPostingQuitEndsTheDialogWithoutValidation) {
  TypeNumber("12");
  Then([this] { win::PostClick(dlg.GetDlgItem(IDC_CLOSE)->m_hWnd); });
  EXPECT_EQ(dlg.DoModal(), -1);
  EXPECT_TRUE(MessageBoxesShown().empty());
}

TEST_F(DialogTest, NestedDialogDrivenByTheScriptWhileDeviceNoticesReachTheOuterDialog) {
  INT_PTR nestedResult = 0;
  bool outerDisabledMeanwhile = false;
  dlg.onNested = [&](CFormDlg& outer) {
    CFormDlg nested(IDD_NESTED);
    nestedResult = nested.DoModal();
    outer.log.push_back("nested closed");
  };
  Then([this] { win::PostClick(dlg.GetDlgItem(IDC_NESTED)->m_hWnd); });
  Then([&] {
    outerDisabledMeanwhile = !dlg.IsWindowEnabled();
    // A device arrives while the nested dialog runs: the message loop takes
    // the notice on its next turn.
    source->onTake = [&] {
      source->onTake = nullptr;
      ::SendMessageA(dlg.m_hWnd, WM_DEVICECHANGE, 0x8000, 0);
    };
  });
  Then([] { PressKey(VK_RETURN); });   // the nested dialog's default button
  Then([] { PressKey(VK_ESCAPE); });   // the outer dialog
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(nestedResult, IDOK);
  EXPECT_TRUE(outerDisabledMeanwhile);
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"device 32768 0", "nested closed"}));
}

// As with a template of the resource compiler that does not ask to be visible.
TEST_F(DialogTest, HiddenTemplateIsShownOnceTheModalLoopHasNothingToDo) {
  static const bool registered = [] {
    win::DialogTemplate hidden;
    hidden.id = 140;
    hidden.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    hidden.cx = 100;
    hidden.cy = 40;
    hidden.caption = "Hidden";
    hidden.items = {{IDOK, "Button", "OK", 10, 10, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0}};
    win::ResourceSet set;
    set.dialogs = {hidden};
    win::RegisterResources(set);
    return true;
  }();
  ASSERT_TRUE(registered);
  CDialogEx hidden(140);
  bool visible = false;
  Then([&] {
    visible = hidden.IsWindowVisible() && ::GetActiveWindow() == hidden.m_hWnd;
    display::headless::ClickInActiveWindow(IDOK);
  });
  EXPECT_EQ(hidden.DoModal(), IDOK) << "a shown dialog takes clicks";
  EXPECT_TRUE(visible);
}

TEST_F(DialogTest, MissingTemplateGivesMinusOneAndShowsNothing) {
  CFormDlg missing(999);
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(win::user::FindLocalWindow(nullptr, nullptr), nullptr);
}

TEST_F(DialogTest, SystemMenuCommandsReachTheHandlerAndTheDefaultProcessing) {
  std::vector<UINT> items;
  Then([&] {
    CMenu* menu = dlg.GetSystemMenu(FALSE);
    for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) items.push_back(menu->GetMenuItemID(static_cast<int>(i)));
    win::PostSysCommand(dlg.m_hWnd, IDM_ABOUT);
  });
  Then([this] { win::PostSysCommand(dlg.m_hWnd, SC_CLOSE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items[items.size() - 2], 0u) << "a separator";
  EXPECT_EQ(items.back(), static_cast<UINT>(IDM_ABOUT));
  EXPECT_EQ(dlg.log, (std::vector<std::string>{"syscommand 16 0", "syscommand 61536 0"}));
}

TEST_F(DialogTest, MinimisedDialogPaintsItsIconInTheMiddle) {
  HICON drawn = nullptr;
  int x = -1, y = -1;
  Then([this] {
    dlg.ShowWindow(SW_MINIMIZE);
    dlg.MoveWindow(0, 0, 36, 36);
  });
  Then([&] {
    win::PaintRecord paint = display::headless::LastPaint(dlg.m_hWnd);
    ASSERT_EQ(paint.icons.size(), 1u);
    drawn = paint.icons[0].icon;
    x = paint.icons[0].x;
    y = paint.icons[0].y;
    PressKey(VK_ESCAPE);
  });
  dlg.DoModal();
  EXPECT_EQ(drawn, ::LoadIconA(nullptr, "#128"));
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
}

TEST_F(DialogTest, DialogWhoseControlsAreDisabledKeepsTheKeys) {
  CFormDlg keys(IDD_KEYS);
  HWND focus = nullptr;
  HWND window = nullptr;
  Then([&] {
    focus = GetFocus();
    window = keys.m_hWnd;
    display::headless::KeyDown(VK_CONTROL);
  });
  Then([] { win::PostKeyInput(WM_KEYDOWN, VK_CONTROL, win::MakeKeyData(1, 0x1D, false, false, true, false)); });
  Then([] { display::headless::KeyDown('A', true); });
  Then([] { display::headless::KeyUp(VK_CONTROL); });
  Then([] { PressKey(VK_ESCAPE); });
  EXPECT_EQ(keys.DoModal(), IDCANCEL);
  EXPECT_EQ(focus, window);
  EXPECT_EQ(keys.log, (std::vector<std::string>{"keydown 17 0", "keydown 17 16413", "syskeydown 65 8192",
                                                "keyup 17 0"}));
}

// Where modal dialogs stand: over their owner, or on the screen's work area.
class DialogPlacementTest : public DialogTest {
 protected:
  static constexpr RECT kWorkArea{0, 32, 1280, 800};

  struct Placed {
    RECT dialog{};
    RECT owner{};
  };

  void SetUp() override {
    DialogTest::SetUp();
    display::headless::SetScreen(SIZE{1280, 800}, kWorkArea);
  }

  // Runs `dialog` from the form, which is first moved to `ownerAt` and then
  // shown as `ownerShow`; where both stood meanwhile.
  Placed RunOverTheForm(CDialog& dialog, POINT ownerAt, int ownerShow = SW_SHOW) {
    Placed placed;
    dlg.onNested = [&](CFormDlg& owner) {
      owner.ShowWindow(ownerShow);
      dialog.DoModal();
    };
    Then([this, ownerAt] {
      RECT r;
      dlg.GetWindowRect(&r);
      dlg.MoveWindow(ownerAt.x, ownerAt.y, r.right - r.left, r.bottom - r.top);
      win::PostClick(dlg.GetDlgItem(IDC_NESTED)->m_hWnd);
    });
    Then([&] {
      dialog.GetWindowRect(&placed.dialog);
      dlg.GetWindowRect(&placed.owner);
      PressKey(VK_ESCAPE);
    });
    Then([] { PressKey(VK_ESCAPE); });
    dlg.DoModal();
    return placed;
  }

  static void ExpectCentredOver(const RECT& r, const RECT& over) {
    EXPECT_LE(std::abs((r.left + r.right) - (over.left + over.right)), 1) << r.left;
    EXPECT_LE(std::abs((r.top + r.bottom) - (over.top + over.bottom)), 1) << r.top;
  }
};

TEST_F(DialogPlacementTest, DialogWithoutOwnerStandsInTheMiddleOfTheWorkArea) {
  RECT placed{};
  Then([&] {
    dlg.GetWindowRect(&placed);
    PressKey(VK_ESCAPE);
  });
  dlg.DoModal();
  ExpectCentredOver(placed, kWorkArea);
}

TEST_F(DialogPlacementTest, NestedDialogStandsOverItsOwnerWhereverThatIs) {
  CFormDlg nested(IDD_NESTED);
  Placed placed = RunOverTheForm(nested, POINT{40, 300});
  EXPECT_EQ(placed.owner.left, 40);
  ExpectCentredOver(placed.dialog, placed.owner);
}

TEST_F(DialogPlacementTest, NestedDialogOfAMinimisedOwnerStandsInTheMiddleOfTheWorkArea) {
  CFormDlg nested(IDD_NESTED);
  ExpectCentredOver(RunOverTheForm(nested, POINT{40, 300}, SW_MINIMIZE).dialog, kWorkArea);
}

TEST_F(DialogPlacementTest, DialogThatAsksToBeCentredOnTheScreenIgnoresItsOwner) {
  CFormDlg keys(IDD_KEYS);
  ExpectCentredOver(RunOverTheForm(keys, POINT{40, 300}).dialog, kWorkArea);
}

TEST_F(DialogPlacementTest, DialogThatPlacesItselfStaysWhereItWent) {
  CFormDlg nested(IDD_NESTED);
  nested.onInit = [](CFormDlg& self) {
    RECT r;
    self.GetWindowRect(&r);
    self.MoveWindow(5, 6, r.right - r.left, r.bottom - r.top);
  };
  Placed placed = RunOverTheForm(nested, POINT{40, 300});
  EXPECT_EQ(placed.dialog.left, 5);
  EXPECT_EQ(placed.dialog.top, 6);
}

TEST_F(DialogPlacementTest, DialogWhoseTemplateGivesAPlaceStaysThere) {
  CDialogEx placedByTemplate(203);  // at 30, 40 dialog units
  Placed placed = RunOverTheForm(placedByTemplate, POINT{40, 300});
  RECT units{30, 40, 31, 41};
  HWND sameFont = ::CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, nullptr, 0);
  ::MapDialogRect(sameFont, &units);
  EXPECT_EQ(placed.dialog.left, units.left);
  EXPECT_EQ(placed.dialog.top, units.top);
}

}  // namespace
}  // namespace afxtest
