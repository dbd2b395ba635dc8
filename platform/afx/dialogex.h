// SPDX-License-Identifier: MIT
// CDialogEx: the dialog base of the class library's feature pack.
#pragma once

#include "platform/afx/dialog.h"

class CDialogEx : public CDialog {
  DECLARE_DYNAMIC(CDialogEx)
 public:
  CDialogEx() = default;
  explicit CDialogEx(UINT nIDTemplate, CWnd* pParent = nullptr);
  explicit CDialogEx(LPCTSTR lpszTemplateName, CWnd* pParent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
};
