// SPDX-License-Identifier: MIT
// The application object and the class library's start-up.
#include "platform/afx/winapp.h"

#include <string>

#include "platform/afx/afx_internal.h"
#include "platform/afx/message_map.h"
#include "platform/win/resources.h"

namespace afx {
namespace {

CWinApp*& CurrentApp() {
  static CWinApp* app = nullptr;
  return app;
}

}  // namespace

const char* ExecutableTitle() {
  static const std::string title = [] {
    char path[4096] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string name = path;
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    return name;
  }();
  return title.c_str();
}

}  // namespace afx

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinThread::PumpMessage() {
  if (!::GetMessageA(&m_msgCur, nullptr, 0, 0)) return FALSE;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageA(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  while (PumpMessage()) {
    MSG peek;
    if (!::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) afx::DeleteStaleTemporaries();
  }
  return ExitInstance();
}

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) { return afx::PreTranslateAlongWindows(pMsg); }

CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

CWinApp::CWinApp(LPCTSTR lpszAppName) {
  m_exeName = afx::ExecutableTitle();
  m_appName = lpszAppName ? lpszAppName : m_exeName;
  m_pszExeName = m_exeName.c_str();
  m_pszAppName = m_appName.c_str();
  m_hInstance = ::GetModuleHandleA(nullptr);
  afx::CurrentApp() = this;
}

CWinApp::~CWinApp() {
  if (afx::CurrentApp() == this) afx::CurrentApp() = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }

// Restart and recovery registration has no counterpart here.
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }

HICON CWinApp::LoadIcon(UINT nIDResource) const {
  return ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDResource));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const {
  return ::LoadIconA(AfxGetResourceHandle(), lpszResourceName);
}

void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey) {
  m_registryKey = lpszRegistryKey ? lpszRegistryKey : "";
  m_profileName = m_appName;
  m_pszRegistryKey = m_registryKey.c_str();
  m_pszProfileName = m_profileName.c_str();
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey) {
  CString key;
  key.LoadString(nIDRegistryKey);
  SetRegistryKey(key.GetString());
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) {
  return afx::StandardMessageBox(lpszPrompt, nType);
}

void CWinApp::OnHelp() {}

CWinApp* AFXAPI AfxGetApp() { return afx::CurrentApp(); }
CWinThread* AFXAPI AfxGetThread() { return afx::CurrentApp(); }

CWnd* AFXAPI AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

LPCTSTR AFXAPI AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pszAppName : afx::ExecutableTitle();
}

HINSTANCE AFXAPI AfxGetResourceHandle() { return ::GetModuleHandleA(nullptr); }

int AFXAPI AfxWinMain(HINSTANCE hInstance, HINSTANCE, LPTSTR, int) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return -1;
  if (hInstance != nullptr) app->m_hInstance = hInstance;
  afx::RegisterLibraryStrings();
  if (!app->InitApplication() || !app->InitInstance()) {
    if (app->m_pMainWnd != nullptr) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
