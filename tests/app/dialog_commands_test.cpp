// SPDX-License-Identifier: MIT
// The main dialog's commands, driven as a user drives them: preset rows and
// "Apply", the key capture, the delay box and its "Apply", the system menu,
// "Close" and the help command; with the frames the simulated device received.
#include <string>
#include <vector>

#include "res/resource_parts.h"
#include "tests/app/main_dialog_fixture.h"

namespace apptest {
namespace {

using display::headless::ClickInActiveWindow;
using display::headless::KeyDown;
using display::headless::KeyUp;
using display::headless::MessageBoxesShown;
using display::headless::PressKey;

int RowOf(const CListCtrl& list, const std::string& text) {
  for (int row = 0; row < list.GetItemCount(); ++row) {
    if (list.GetItemText(row, 0).str() == text) return row;
  }
  ADD_FAILURE() << "no row " << text;
  return 0;
}

// A change notice of the preset list, as the list sends one for any change of
// a row's state.
void ListNotice(CQuillonDlg& dlg, int row) {
  NMLISTVIEW notice{};
  notice.hdr = NMHDR{dlg.m_listKeys.m_hWnd, IDC_KEY_LIST, LVN_ITEMCHANGED};
  notice.iItem = row;
  notice.uChanged = LVIF_STATE;
  dlg.SendMessage(WM_NOTIFY, IDC_KEY_LIST, reinterpret_cast<LPARAM>(&notice));
}

void Click(const CWnd& control) { win::PostClick(control.m_hWnd); }

std::string ActiveTitle() {
  char title[256] = "";
  GetWindowTextA(GetActiveWindow(), title, sizeof title);
  return title;
}

class DialogCommandsTest : public MainDialogTest {
 protected:
  // A capture key of `variant`, connected when the dialog opens.
  void WithDevice(const std::string& variant) {
    device = Attached(CaptureKey(kModelA, variant, u"", {{"other-variant", "zero"}}));
  }

  devices::SimSource::DeviceId device = 0;
  std::size_t before = 0;
};

TEST_F(DialogCommandsTest, ApplyWritesTheChosenPresetAndSpecialNamesAsTheDevicesText) {
  struct Case {
    const char* variant;
    const char* row;
    const char* setFrame;
    const char* readBack;
  };
  const Case cases[] = {
      {"two-step", "Space->Enter", "53 43 4B 01 00 2C 00 00 00 28 00 00 36", "SPACE->ENTER"},
      {"three-step", "Mouse R", "53 43 4B 00 00 29 05 00 00 00 00 00 00 0F", "Mouse R"},
      // The whole name decides: "G mode A->>B" is not "G mode A".
      {"three-step", "G mode A->>B", "53 43 4B 00 00 29 08 00 00 00 00 00 00 12", "G mode A->>B"},
      {"three-step", "G mode B->>A", "53 43 4B 00 00 29 09 00 00 00 00 00 00 13", "G mode B->>A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    WithDevice(c.variant);
    RunDialog([&](CQuillonDlg& dlg) {
      int row = RowOf(dlg.m_listKeys, c.row);
      win::PostListItemClick(dlg.m_listKeys.m_hWnd, row);
      Then([&, row] {
        EXPECT_EQ(Text(dlg.m_editNewKey), c.row);
        EXPECT_TRUE(dlg.m_btnApply.IsWindowEnabled());
        EXPECT_EQ(dlg.m_nSelectedItem, row);
        before = FramesReceivedBy(device).size();
        Click(dlg.m_btnApply);
      });
      Then([&] {
        std::vector<Frame> sent = FramesReceivedBy(device, before);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), Bytes(c.setFrame));
        EXPECT_EQ(Text(dlg.m_editCurrentKey), c.readBack);
        EXPECT_EQ(Text(dlg.m_editNewKey), "");
        EXPECT_FALSE(dlg.m_btnApply.IsWindowEnabled());
        EXPECT_EQ(dlg.m_nSelectedItem, -1);
      });
    });
    Leave(device);
  }
}

TEST_F(DialogCommandsTest, ApplyWithAnEmptyBoxSendsNothing) {
  WithDevice("two-step");
  RunDialog([&](CQuillonDlg& dlg) {
    dlg.m_nSelectedItem = 3;
    before = FramesReceivedBy(device).size();
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BTN_APPLY, BN_CLICKED),
                    reinterpret_cast<LPARAM>(dlg.m_btnApply.m_hWnd));
    EXPECT_TRUE(FramesReceivedBy(device, before).empty());
    EXPECT_EQ(Text(dlg.m_editNewKey), "");
    EXPECT_FALSE(dlg.m_btnApply.IsWindowEnabled());
    EXPECT_EQ(dlg.m_nSelectedItem, -1);
  });
}

// Every change notice counts except one for the row taken last; "Apply" lets
// that row be taken again.
TEST_F(DialogCommandsTest, PresetNoticesTakeARowUnlessItWasTakenLast) {
  WithDevice("two-step");
  RunDialog([&](CQuillonDlg& dlg) {
    dlg.m_listKeys.SetSelectedColumn(0);
    ListNotice(dlg, 3);
    EXPECT_EQ(Text(dlg.m_editNewKey), "Space->Space");
    EXPECT_TRUE(dlg.m_btnApply.IsWindowEnabled());
    EXPECT_EQ(dlg.m_listKeys.GetSelectedColumn(), -1) << "the highlighted column is cleared";

    dlg.m_editNewKey.SetWindowText("CTRL+A");  // as a capture leaves it
    ListNotice(dlg, 3);
    EXPECT_EQ(Text(dlg.m_editNewKey), "CTRL+A");

    ListNotice(dlg, 5);
    EXPECT_EQ(Text(dlg.m_editNewKey), "Space+S->Space");
    Click(dlg.m_btnApply);
    Then([&] {
      EXPECT_EQ(Text(dlg.m_editNewKey), "");
      ListNotice(dlg, 5);
      EXPECT_EQ(Text(dlg.m_editNewKey), "Space+S->Space");
      EXPECT_EQ(dlg.m_nSelectedItem, 5);
    });
  });
}

// A keyboard alone picks a preset: each key that moves the list's selection
// takes the new row's text once, even after "Apply" (when the row losing the
// selection is taken first), and the row is scrolled into view.
TEST_F(DialogCommandsTest, PresetRowsArePickedFromTheKeyboard) {
  WithDevice("two-step");
  RunDialog([&](CQuillonDlg& dlg) {
    EXPECT_EQ(GetFocus(), dlg.m_listKeys.m_hWnd)
        << "the list is the first control to take the focus";
    PressKey(VK_DOWN);
    Then([&] {
      EXPECT_EQ(Text(dlg.m_editNewKey), "Space");
      EXPECT_TRUE(dlg.m_btnApply.IsWindowEnabled());
      EXPECT_EQ(dlg.m_nSelectedItem, 0);
      PressKey(VK_END);
    });
    Then([&] {
      const int last = dlg.m_listKeys.GetItemCount() - 1;
      EXPECT_EQ(Text(dlg.m_editNewKey), "Enter->LCtrl+LShift+V");
      EXPECT_EQ(dlg.m_nSelectedItem, last);
      const int top = static_cast<int>(dlg.m_listKeys.SendMessage(LVM_GETTOPINDEX));
      const int perPage = static_cast<int>(dlg.m_listKeys.SendMessage(LVM_GETCOUNTPERPAGE));
      EXPECT_LE(top, last);
      EXPECT_GT(top + perPage, last) << "the last row is shown";
      Click(dlg.m_btnApply);
    });
    Then([&] {
      EXPECT_EQ(Text(dlg.m_editNewKey), "");
      EXPECT_EQ(dlg.m_nSelectedItem, -1);
      dlg.m_listKeys.SetFocus();  // "Apply" took it
      PressKey(VK_UP);
    });
    Then([&] {
      EXPECT_EQ(Text(dlg.m_editNewKey), "Alt+F->Alt+G");
      EXPECT_EQ(dlg.m_nSelectedItem, dlg.m_listKeys.GetItemCount() - 2);
      EXPECT_TRUE(dlg.m_btnApply.IsWindowEnabled());
    });
  });
}

// The capture dialog runs nested; only a capture ended with "O   K" and free
// of unnamed keys reaches box 1004, and "Apply" writes it.
TEST_F(DialogCommandsTest, CaptureResultsReachTheBoxAndTheDevice) {
  struct Case {
    const char* what;
    std::vector<UINT> keys;  // pressed and released one after the other
    int button;              // of the capture dialog
    const char* newKey;      // box 1004 afterwards
    const char* setFrame;    // written by "Apply" afterwards; nullptr: 1004 unchanged
  };
  const Case cases[] = {
      {"accepted", {'A', 'B'}, IDC_BTN_CAPTURE_OK, "A->B",
       "53 43 4B 01 00 04 00 00 00 05 00 00 EB"},
      {"cancelled", {'A', 'B'}, IDC_BTN_CAPTURE_CANCEL, "Ctrl+L", nullptr},
      {"unnamed key", {VK_NUMPAD1}, IDC_BTN_CAPTURE_OK, "Ctrl+L", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WithDevice("two-step");
    RunDialog([&](CQuillonDlg& dlg) {
      const int presetRow = RowOf(dlg.m_listKeys, "Ctrl+L");
      win::PostListItemClick(dlg.m_listKeys.m_hWnd, presetRow);
      Then([&] { Click(dlg.m_btnCustomKey); });
      Then([&] {
        EXPECT_EQ(ActiveTitle(), "Custom Key");
        for (UINT key : c.keys) PressKey(key);
      });
      Then([&] { ClickInActiveWindow(c.button); });
      Then([&, presetRow] {
        EXPECT_EQ(ActiveTitle(), "Quillon");
        EXPECT_EQ(Text(dlg.m_editNewKey), c.newKey);
        EXPECT_TRUE(dlg.m_btnApply.IsWindowEnabled());
        EXPECT_EQ(dlg.m_nSelectedItem, presetRow) << "a capture leaves the selection alone";
        before = FramesReceivedBy(device).size();
        if (c.setFrame != nullptr) Click(dlg.m_btnApply);
      });
      Then([&] {
        if (c.setFrame == nullptr) return;
        std::vector<Frame> sent = FramesReceivedBy(device, before);
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.front(), Bytes(c.setFrame));
        EXPECT_EQ(Text(dlg.m_editCurrentKey), c.newKey);
      });
    });
    Leave(device);
  }
}

TEST_F(DialogCommandsTest, DelayApplyWritesOnlyValuesFrom500To5000) {
  const char* const kRange = "valid value is 500(ms)~5000(ms)";
  struct Case {
    const char* text;
    const char* message;   // nullptr: none
    const char* setFrame;  // nullptr: nothing sent
    const char* shown;     // static 1014 afterwards
  };
  const Case cases[] = {
      {"499", kRange, nullptr, "1000"},
      {"500", nullptr, "53 43 4B 02 01 F4 00 00 00 00 00 00 D8", "500"},
      {"5000", nullptr, "53 43 4B 02 13 88 00 00 00 00 00 00 7E", "5000"},
      {"5001", kRange, nullptr, "1000"},
      {"", kRange, nullptr, "1000"},  // an empty box reads as 0
      {"0700", nullptr, "53 43 4B 02 02 BC 00 00 00 00 00 00 A1", "700"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    std::size_t boxes = MessageBoxesShown().size();
    WithDevice("two-step");
    RunDialog([&](CQuillonDlg& dlg) {
      dlg.m_editDelay.SetWindowText(c.text);
      before = FramesReceivedBy(device).size();
      Click(dlg.m_btnApplyDelay);
      if (c.message != nullptr) Then([] { ClickInActiveWindow(IDOK); });
      Then([&] {
        std::vector<Frame> sent = FramesReceivedBy(device, before);
        if (c.setFrame == nullptr) {
          EXPECT_TRUE(sent.empty());
        } else {
          ASSERT_FALSE(sent.empty());
          EXPECT_EQ(sent.front(), Bytes(c.setFrame));
        }
        EXPECT_EQ(Text(dlg.m_staticDelay), c.shown);
        EXPECT_EQ(Text(dlg.m_editDelay), c.text) << "the box keeps its text";
      });
    });
    Leave(device);
    ASSERT_EQ(MessageBoxesShown().size(), boxes + (c.message ? 1 : 0));
    if (c.message != nullptr) {
      const win::MessageBoxInfo& box = MessageBoxesShown().back().info;
      EXPECT_EQ(box.text, c.message);
      EXPECT_EQ(box.caption, AfxGetAppName());
      EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
    }
  }
}

TEST_F(DialogCommandsTest, AFifthDigitEmptiesTheDelayBoxAfterItsMessage) {
  WithDevice("two-step");
  RunDialog([&](CQuillonDlg& dlg) {
    Click(dlg.m_editDelay);
    Then([] {
      for (UINT digit : {'1', '2', '3', '4'}) PressKey(digit);
    });
    Then([&] {
      EXPECT_EQ(Text(dlg.m_editDelay), "1234");
      EXPECT_TRUE(MessageBoxesShown().empty());
      PressKey('5');
    });
    Then([] { ClickInActiveWindow(IDOK); });
    Then([&] {
      ASSERT_EQ(MessageBoxesShown().size(), 1u) << "emptying the box raises no second message";
      EXPECT_EQ(MessageBoxesShown().back().info.text, "Maximum value of 5000");
      EXPECT_EQ(Text(dlg.m_editDelay), "");
      EXPECT_EQ(GetFocus(), dlg.m_editDelay.m_hWnd);
    });
  });
}

// The About item's command, with the low four bits that the window system
// may set; other commands take the default course.
TEST_F(DialogCommandsTest, SystemCommandsOpenTheAboutBoxOrGoToTheBase) {
  struct Case {
    UINT command;
    bool about;
  };
  for (Case c : {Case{0x10, true}, Case{0x1F, true}, Case{0x20, false}}) {
    SCOPED_TRACE(c.command);
    std::string title;
    RunDialog([&](CQuillonDlg& dlg) {
      win::PostSysCommand(dlg.m_hWnd, c.command);
      Then([&] {
        title = ActiveTitle();
        if (c.about) ClickInActiveWindow(IDOK);
      });
      Then([&] {
        EXPECT_EQ(ActiveTitle(), "Quillon");
        EXPECT_TRUE(IsWindow(dlg.m_hWnd));
      });
    });
    EXPECT_EQ(title, c.about ? "Quillon 정보" : "Quillon");
  }

  CQuillonDlg dlg;
  Then([&] { win::PostSysCommand(dlg.m_hWnd, SC_CLOSE); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(DialogCommandsTest, AboutBoxShowsIconNameAndButtonAndEveryWayOutLeavesTheDialog) {
  struct Case {
    const char* way;
    std::function<void()> close;
  };
  const Case cases[] = {
      {"button", [] { ClickInActiveWindow(IDOK); }},
      {"Esc", [] { PressKey(VK_ESCAPE); }},
      {"close box", [] { win::PostSysCommand(GetActiveWindow(), SC_CLOSE); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    RunDialog([&](CQuillonDlg& dlg) {
      dlg.m_editNewKey.SetWindowText("Ctrl+L");
      win::PostSysCommand(dlg.m_hWnd, IDM_ABOUTBOX);
      Then([&] {
        HWND about = GetActiveWindow();
        EXPECT_EQ(ActiveTitle(), "Quillon 정보");
        HWND icon = GetWindow(about, GW_CHILD);
        EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
        char text[64] = "";
        GetWindowTextA(GetWindow(icon, GW_HWNDNEXT), text, sizeof text);
        EXPECT_STREQ(text, "Quillon, 버전 1.0");
        GetDlgItemTextA(about, IDOK, text, sizeof text);
        EXPECT_STREQ(text, "확인");
        c.close();
      });
      Then([&] {
        EXPECT_EQ(ActiveTitle(), "Quillon");
        EXPECT_EQ(Text(dlg.m_editNewKey), "Ctrl+L");
      });
    });
  }
}

TEST_F(DialogCommandsTest, MinimisedDialogDrawsItsIconCentredInTheClientArea) {
  struct Case {
    int width, height;
    int x, y;
  };
  // (client - icon + 1) / 2, truncated toward zero: -31 / 2 is -15.
  for (Case c : {Case{36, 36, 2, 2}, Case{33, 40, 1, 4}, Case{0, 0, -15, -15}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    RunDialog([&](CQuillonDlg& dlg) {
      Then([&] {
        dlg.MoveWindow(0, 0, c.width, c.height);
        EXPECT_TRUE(display::headless::LastPaint(dlg.m_hWnd).icons.empty()) << "restored";
        dlg.ShowWindow(SW_MINIMIZE);
      });
      Then([&] {
        const win::PaintRecord paint = display::headless::LastPaint(dlg.m_hWnd);
        ASSERT_EQ(paint.icons.size(), 1u);
        EXPECT_EQ(paint.icons[0].x, c.x);
        EXPECT_EQ(paint.icons[0].y, c.y);
        EXPECT_EQ(paint.icons[0].icon, dlg.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON)), dlg.m_hIcon);
      });
    });
  }
}

TEST_F(DialogCommandsTest, TheTwoKeyBoxesAloneShowRedText) {
  const COLORREF red = RGB(255, 0, 0);
  RunDialog([&](CQuillonDlg& dlg) {
    dlg.m_editNewKey.SetWindowText("CTRL+A");
    struct Case {
      int id;
      bool red;
    };
    for (Case c : {Case{IDC_EDIT_NEW_KEY, true}, Case{IDC_EDIT_CURRENT_KEY, true},
                   Case{IDC_EDIT_DELAY, false}, Case{IDC_STATIC_DELAY, false},
                   Case{IDC_BTN_APPLY, false}, Case{IDC_STATIC_VERSION, false}}) {
      SCOPED_TRACE(c.id);
      win::ControlColors colors;
      ASSERT_TRUE(win::GetControlColors(GetDlgItem(dlg.m_hWnd, c.id), &colors));
      EXPECT_EQ(colors.text == red, c.red);
    }
  });
}

TEST_F(DialogCommandsTest, CloseEndsTheToolWithoutAFrame) {
  WithDevice("two-step");
  CQuillonDlg dlg;
  Then([&] {
    before = FramesReceivedBy(device).size();
    Click(dlg.m_btnClose);
  });
  EXPECT_EQ(dlg.DoModal(), -1) << "ended by the quit message";
  EXPECT_EQ(FramesReceivedBy(device).size(), before);
  EXPECT_TRUE(dlg.m_device.bOpened) << "not even closed";
  MSG quit{};
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(quit.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(quit.wParam, 0u);
}

// The help picture is reached only by command 1009, which nothing of the tool
// sends; without its template the command shows nothing.
TEST_F(DialogCommandsTest, HelpCommandShowsThePictureWhenItsTemplateIsThere) {
  RunDialog([&](CQuillonDlg& dlg) {
    dlg.SendMessage(WM_COMMAND, IDC_SHOW_HELP);
    EXPECT_EQ(ActiveTitle(), "Quillon");
    EXPECT_EQ(win::user::FindLocalWindow(nullptr, "Help"), nullptr);
  });

  win::ResourceSet help;
  help.dialogs = {{.id = IDD_HELP_DIALOG,
                   .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                   .cx = 120,
                   .cy = 90,
                   .caption = "Help",
                   .items = {{IDC_HELP_PICTURE, "Static", "", 0, 0, 120, 90,
                              WS_CHILD | WS_VISIBLE | SS_BITMAP, 0}}}};
  help.bitmaps = {{IDB_HELP_PICTURE, kConnectedIconPng, kConnectedIconPngSize}};
  win::RegisterResources(help);

  RunDialog([&](CQuillonDlg& dlg) {
    dlg.PostMessage(WM_COMMAND, IDC_SHOW_HELP);
    Then([] {
      EXPECT_EQ(ActiveTitle(), "Help");
      HWND picture = GetDlgItem(GetActiveWindow(), IDC_HELP_PICTURE);
      auto bitmap = reinterpret_cast<HBITMAP>(SendMessageA(picture, STM_GETIMAGE, IMAGE_BITMAP, 0));
      win::ImageData image;
      ASSERT_TRUE(win::GetBitmapImage(bitmap, &image));
      EXPECT_EQ(image.bytes, kConnectedIconPng);
      PressKey(VK_ESCAPE);
    });
    Then([] { EXPECT_EQ(ActiveTitle(), "Quillon"); });
  });
}

}  // namespace
}  // namespace apptest
