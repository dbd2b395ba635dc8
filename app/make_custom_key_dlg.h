// SPDX-License-Identifier: MIT
// CMakeCustomKeyDlg: the key capture dialog. The user presses the keys of the
// wanted value instead of typing their names: keys held together form one
// step, releasing a key closes the step, and the next key opens a new one.
// The device's KeyMode decides how many steps are taken; a step takes at most
// three names. Once the last step is released, capture stops until "Retry".
#pragma once

#include "keys/key_code_map.h"
#include "platform/afx/afxdialogex.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CMakeCustomKeyDlg : public CDialogEx {
  DECLARE_DYNAMIC(CMakeCustomKeyDlg)

 public:
  explicit CMakeCustomKeyDlg(CWnd* pParent = nullptr);

  enum { IDD = IDD_CUSTOM_KEY_DIALOG };

  // The opener hands in the device's KeyMode before the run; any other value
  // makes the dialog capture nothing.
  void SetKeyMode(int nKeyMode);

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The key-down step: names the key and adds it to the captured text.
  void AppendKey(UINT nVirtKey, UINT nFlags);
  // The key-up step: closes the open step, or ends the capture after the last
  // one. Which key was released does not matter.
  void AdvanceStep(UINT nVirtKey);

  BOOL IsImeNativeMode();
  void SetImeNativeMode(BOOL bOn);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnBnClickedRetry();
  afx_msg void OnBnClickedOk();
  afx_msg void OnBnClickedCancel();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowKeyValue();
  bool OpenStepIsFull() const;
  void EnableButtons(BOOL bEnable);

 public:
  KeyCodeMap m_keyMap;
  int m_nStep = 0;          // where the capture stands; see the step tables
  bool m_bDone = false;     // the last step was released: key-downs are ignored
  bool m_bFirstKey = true;  // the next accepted key-down starts the text
  CEdit m_editKeyValue;
  CString m_strKeyValue;  // the captured KeyText, read by the opener
  int m_nKeyMode;
  CButton m_btnRetry;
  CButton m_btnOK;
  CButton m_btnCancel;
};
