// SPDX-License-Identifier: MIT
// CHelpDlg: a dialog that shows a help picture.
#pragma once

#include "platform/afx/afxdialogex.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CHelpDlg : public CDialogEx {
  DECLARE_DYNAMIC(CHelpDlg)

 public:
  explicit CHelpDlg(CWnd* pParent = nullptr);

  enum { IDD = IDD_HELP_DIALOG };

  CStatic m_staticPicture;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};
