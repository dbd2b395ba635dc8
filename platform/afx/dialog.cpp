// SPDX-License-Identifier: MIT
// CDialog and CDialogEx: modal dialogs from the application's templates.
#include "platform/afx/dialog.h"

#include "platform/afx/afx_internal.h"
#include "platform/afx/dialogex.h"
#include "platform/afx/message_map.h"
#include "platform/afx/winapp.h"
#include "platform/win/resources.h"

namespace afx {
namespace {

struct CreationHook {
  HHOOK hook = nullptr;
  CWnd* pending = nullptr;
};

CreationHook& Hook() {
  static CreationHook hook;
  return hook;
}

// The object takes the window before the window's first message.
LRESULT CALLBACK AttachOnCreate(int code, WPARAM wParam, LPARAM) {
  CreationHook& h = Hook();
  if (code == HCBT_CREATEWND && h.pending != nullptr) {
    CWnd* wnd = h.pending;
    h.pending = nullptr;
    wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  return 0;
}

}  // namespace

void HookWindowCreate(CWnd* wnd) {
  CreationHook& h = Hook();
  if (h.hook == nullptr) h.hook = ::SetWindowsHookExA(WH_CBT, &AttachOnCreate, nullptr, 0);
  h.pending = wnd;
}

void UnhookWindowCreate() { Hook().pending = nullptr; }

}  // namespace afx

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
  HINSTANCE instance = AfxGetResourceHandle();
  if (win::FindDialogTemplate(instance, m_lpszTemplateName) == nullptr) return -1;
  HWND owner = AfxGetSafeOwner(m_pParentWnd);
  bool enableOwner = owner != nullptr && ::IsWindowEnabled(owner);
  if (enableOwner) ::EnableWindow(owner, FALSE);

  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  afx::HookWindowCreate(this);
  HWND dialog = ::CreateDialogParamA(instance, m_lpszTemplateName, owner, nullptr, 0);
  afx::UnhookWindowCreate();
  if (dialog != nullptr && (m_nFlags & WF_CONTINUEMODAL)) RunModalLoop(MLF_SHOWONIDLE);
  m_nFlags &= ~WF_CONTINUEMODAL;

  if (m_hWnd != nullptr) ::ShowWindow(m_hWnd, SW_HIDE);
  if (enableOwner) ::EnableWindow(owner, TRUE);
  HWND active = ::GetActiveWindow();
  if (owner != nullptr && (active == nullptr || active == m_hWnd)) ::SetActiveWindow(owner);
  DestroyWindow();
  return m_nModalResult;
}

void CDialog::EndDialog(int nResult) {
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  bool keyboard = pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST;
  bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST;
  if (!keyboard && !mouse) return FALSE;
  return ::IsDialogMessageA(m_hWnd, pMsg);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  RECT before{};
  ::GetWindowRect(m_hWnd, &before);
  BOOL result = OnInitDialog();
  // A modal dialog whose template gives it no place of its own, and which its
  // initialisation neither moved nor showed, stands centred over its owner.
  const win::DialogTemplate* tmpl = win::FindDialogTemplate(AfxGetResourceHandle(), m_lpszTemplateName);
  bool templatePlaces = tmpl == nullptr || tmpl->x != 0 || tmpl->y != 0 || (tmpl->style & DS_CENTER);
  RECT after{};
  bool moved = !::GetWindowRect(m_hWnd, &after) || after.left != before.left || after.top != before.top;
  if ((m_nFlags & WF_CONTINUEMODAL) && !templatePlaces && !moved && !(GetStyle() & WS_VISIBLE)) {
    CenterWindow();
  }
  return result;
}

BOOL CDialog::OnInitDialog() {
  if (!UpdateData(FALSE)) {
    EndDialog(-1);
    return FALSE;
  }
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (nCode != CN_COMMAND || nID >= 0xF000) return FALSE;
  CWnd* owner = GetParent();
  if (owner != nullptr && owner != this && owner->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinThread* thread = AfxGetThread();
  return thread != nullptr && thread->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

IMPLEMENT_DYNAMIC(CDialogEx, CDialog)

BEGIN_MESSAGE_MAP(CDialogEx, CDialog)
END_MESSAGE_MAP()

CDialogEx::CDialogEx(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}
CDialogEx::CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParent) : CDialog(lpszTemplateName, pParent) {}
