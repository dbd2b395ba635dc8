// SPDX-License-Identifier: MIT
// The application object, the class library's start-up and its message box.
#include <string>

#include "platform/afx/afxcontrolbars.h"
#include "platform/afx/afxdisp.h"
#include "tests/afx/form_dialog.h"

namespace afxtest {
namespace {

using display::headless::MessageBoxesShown;
using display::headless::PressKey;

class CTestApp : public CWinApp {
 public:
  CTestApp() { m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART; }
  INT_PTR dialogResult = 0;
  CWnd* mainDuringRun = nullptr;
  bool helpReached = false;

  BOOL InitInstance() override {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    CWinApp::InitInstance();
    AfxEnableControlContainer();
    CShellManager* shell = new CShellManager;
    SetRegistryKey("로컬 응용 프로그램 마법사에서 생성된 응용 프로그램");
    CFormDlg dlg;
    m_pMainWnd = &dlg;
    dlg.onInit = [this](CFormDlg& d) {
      mainDuringRun = AfxGetMainWnd();
      d.SendMessage(WM_COMMAND, ID_HELP, 0);
    };
    dialogResult = dlg.DoModal();
    delete shell;
    return FALSE;
  }

  afx_msg void OnHelpCommand() { helpReached = true; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
  ON_COMMAND(ID_HELP, &CTestApp::OnHelpCommand)
END_MESSAGE_MAP()

class AppTest : public AfxTest {};

TEST_F(AppTest, StartUpRunsTheDialogInsideInitInstanceAndEnds) {
  CTestApp app;
  Then([] { PressKey(VK_ESCAPE); });
  EXPECT_EQ(AfxWinMain(GetModuleHandleA(nullptr), nullptr, nullptr, SW_SHOWDEFAULT), 0);
  EXPECT_EQ(app.dialogResult, IDCANCEL);
  EXPECT_NE(app.mainDuringRun, nullptr);
  EXPECT_EQ(app.m_pMainWnd, nullptr) << "cleared when the main window was destroyed";
  EXPECT_TRUE(app.helpReached) << "a command the dialog does not take goes to the application";
  EXPECT_STREQ(app.m_pszProfileName, app.m_pszAppName);
}

TEST_F(AppTest, ApplicationIsNamedAfterTheExecutable) {
  CTestApp app;
  EXPECT_STREQ(app.m_pszAppName, "afx_tests");
  EXPECT_STREQ(AfxGetAppName(), "afx_tests");
  CWinApp named("Named");
  EXPECT_STREQ(AfxGetAppName(), "Named");
}

TEST_F(AppTest, MessageBoxOfTheLibraryHasTheApplicationNameAndAnIconByType) {
  CTestApp app;
  Then([] { PressKey(VK_RETURN); });
  Then([] { PressKey(VK_RETURN); });
  EXPECT_EQ(AfxMessageBox("valid value is 500(ms)~5000(ms)"), IDOK);
  EXPECT_EQ(AfxMessageBox("sure?", MB_YESNO), IDYES);
  ASSERT_EQ(MessageBoxesShown().size(), 2u);
  EXPECT_EQ(MessageBoxesShown()[0].info.caption, "afx_tests");
  EXPECT_EQ(MessageBoxesShown()[0].info.text, "valid value is 500(ms)~5000(ms)");
  EXPECT_EQ(MessageBoxesShown()[0].info.type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  EXPECT_EQ(MessageBoxesShown()[1].info.type & MB_ICONMASK, static_cast<UINT>(MB_ICONQUESTION));
}

TEST_F(AppTest, LibraryStringsAreThere) {
  CString text;
  ASSERT_TRUE(text.LoadString(AFX_IDP_PARSE_INT));
  EXPECT_EQ(text, "정수를 입력하십시오.");
  ASSERT_TRUE(text.LoadString(AFX_IDP_PARSE_INT_RANGE));
  EXPECT_EQ(text, "%1에서 %2 사이의 정수를 입력하십시오.");
  EXPECT_FALSE(text.LoadString(4242));
  EXPECT_EQ(text, "%1에서 %2 사이의 정수를 입력하십시오.") << "unchanged when missing";
}

TEST_F(AppTest, RuntimeClassInformation) {
  CFormDlg dlg;
  EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CDialogEx)));
  EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_FALSE(dlg.IsKindOf(RUNTIME_CLASS(CWinApp)));
  EXPECT_STREQ(RUNTIME_CLASS(CDialogEx)->m_lpszClassName, "CDialogEx");
}

}  // namespace
}  // namespace afxtest
