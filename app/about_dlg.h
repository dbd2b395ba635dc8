// SPDX-License-Identifier: MIT
// CAboutDlg: the about box of the main dialog's system menu.
#pragma once

#include "platform/afx/afxdialogex.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CAboutDlg : public CDialogEx {
 public:
  // Without a parent: the application's main window owns it.
  CAboutDlg();

  enum { IDD = IDD_ABOUTBOX };

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};
