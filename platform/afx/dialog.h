// SPDX-License-Identifier: MIT
// CDialog: a dialog from a template of the application's resources, run
// modally with DoModal.
#pragma once

#include "platform/afx/wnd.h"

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
 public:
  CDialog() = default;
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr);

  // Creates the dialog (disabling its owner), runs the modal loop and
  // destroys it. IDOK or IDCANCEL (or the EndDialog value), -1 when the
  // template is missing or the quit message ended the loop.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);

  // The dialog manager's keys (Esc, Enter, Tab) for the dialog and its
  // controls.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Runs the data exchange into the controls; TRUE gives the focus to the
  // first tab-stop control.
  virtual BOOL OnInitDialog();
  // Validates (UpdateData(TRUE)) and ends with IDOK only when that succeeds.
  virtual void OnOK();
  // Ends with IDCANCEL.
  virtual void OnCancel();

  // Commands the dialog does not take go on to its owner and the application.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  LPCTSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
