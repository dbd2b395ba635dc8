// SPDX-License-Identifier: MIT
// The application object (CWinThread, CWinApp) and the class library's
// start-up, which the executable's main calls.
#pragma once

#include <string>

#include "platform/afx/cmdtarget.h"
#include "platform/afx/wnd.h"

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  CWinThread() = default;

  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // The message loop, until the quit message; returns ExitInstance's result.
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  virtual CWnd* GetMainWnd();

 protected:
  MSG m_msgCur{};
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // Without a name, the application is named after the executable file,
  // without its extension.
  explicit CWinApp(LPCTSTR lpszAppName = nullptr);
  ~CWinApp() override;

  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;
  LPCTSTR m_pszProfileName = nullptr;
  HINSTANCE m_hInstance = nullptr;
  DWORD m_dwRestartManagerSupportFlags = 0;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int ExitInstance() override;

  HICON LoadIcon(UINT nIDResource) const;
  HICON LoadIcon(LPCTSTR lpszResourceName) const;

  // Names where profile settings would be kept; the profile is named after
  // the application.
  void SetRegistryKey(LPCTSTR lpszRegistryKey);
  void SetRegistryKey(UINT nIDRegistryKey);

  // The box of AfxMessageBox: owned by the main window's last active pop-up,
  // captioned with the application name, with the exclamation icon for OK
  // and OK/Cancel boxes and the question icon for Yes/No boxes that name
  // none.
  virtual int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt);

  // ID_HELP: there is no help file; nothing is shown.
  afx_msg void OnHelp();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  std::string m_appName;
  std::string m_exeName;
  std::string m_registryKey;
  std::string m_profileName;
};

CWinApp* AFXAPI AfxGetApp();
CWinThread* AFXAPI AfxGetThread();
CWnd* AFXAPI AfxGetMainWnd();
LPCTSTR AFXAPI AfxGetAppName();
HINSTANCE AFXAPI AfxGetResourceHandle();

// The class library's start-up: initialises the application object and calls
// InitInstance; when that returns FALSE the main window (if any) is destroyed
// and ExitInstance's result is returned at once, else Run's. The executable's
// main returns it.
int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow);
