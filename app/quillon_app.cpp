// SPDX-License-Identifier: MIT
// Start-up: the class library's services, the single-instance rule and the
// modal run of the main dialog.
#include "app/quillon_app.h"

#include <memory>

#include "app/quillon_dlg.h"
#include "platform/afx/afxcontrolbars.h"
#include "platform/afx/afxdisp.h"
#include "platform/win/commctrl.h"
#include "platform/win/kernel.h"

namespace {

// A running copy is marked by this mutex and found by its window's title,
// which is the main dialog template's caption.
const char kInstanceMutexName[] = "Quillon";
const char kMainWindowTitle[] = "Quillon";

// Where the class library would keep profile settings; the tool keeps none.
const char kRegistryKey[] = "로컬 응용 프로그램 마법사에서 생성된 응용 프로그램";

// The running copy's window comes forward instead of a second dialog: its
// last active pop-up (a message box, the About box, the capture dialog) when
// it has one, after the window itself is restored if it was minimised.
void BringRunningCopyForward() {
  CWnd* pWnd = CWnd::FindWindow(nullptr, kMainWindowTitle);
  if (pWnd == nullptr) return;  // still starting, or already ending
  CWnd* pPopup = pWnd->GetLastActivePopup();
  if (pWnd->IsIconic()) pWnd->ShowWindow(SW_RESTORE);
  // A window that vanished meanwhile has no pop-up to bring forward.
  if (pPopup != nullptr) pPopup->SetForegroundWindow();
}

}  // namespace

BEGIN_MESSAGE_MAP(CQuillonApp, CWinApp)
  ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CQuillonApp::CQuillonApp() {
  // Restart support only; the tool has nothing to recover.
  m_dwRestartManagerSupportFlags = AFX_RESTART_MANAGER_SUPPORT_RESTART;
}

BOOL CQuillonApp::InitInstance() {
  INITCOMMONCONTROLSEX InitCtrls;
  InitCtrls.dwSize = sizeof(InitCtrls);
  InitCtrls.dwICC = ICC_WIN95_CLASSES;
  InitCommonControlsEx(&InitCtrls);

  CWinApp::InitInstance();

  AfxEnableControlContainer();

  // Held for the whole call, whichever way it ends.
  auto pShellManager = std::make_unique<CShellManager>();

  SetRegistryKey(kRegistryKey);

  m_hMutex = CreateMutexA(nullptr, TRUE, kInstanceMutexName);
  // Any other outcome, a failed creation included, makes this the first copy.
  bool bAnotherCopyRuns = GetLastError() == ERROR_ALREADY_EXISTS;
  // Ownership is given up at once: only the mutex's existence marks a copy.
  ReleaseMutex(m_hMutex);

  if (bAnotherCopyRuns) {
    BringRunningCopyForward();
    return FALSE;
  }

  CQuillonDlg dlg;
  m_pMainWnd = &dlg;
  dlg.DoModal();

  // FALSE: the dialog was the application; the class library's own message
  // loop is never entered and the process ends.
  return FALSE;
}
