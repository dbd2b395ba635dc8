// SPDX-License-Identifier: MIT
// A small dialog of the class library for tests, from template 300: a list,
// a digits-only edit exchanged as an integer in 500..5000, a read-only edit,
// a button that opens a nested dialog (template 301) and a close button.
// Tests hook into it through the std::function members.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/afxcmn.h"
#include "platform/afx/afxdialogex.h"
#include "platform/afx/afxwin.h"
#include "tests/win/headless_test.h"

namespace afxtest {

enum : UINT {
  IDD_FORM = 300,
  IDD_NESTED = 301,
  IDD_KEYS = 302,
  IDC_LIST = 1001,
  IDC_NUMBER = 1002,
  IDC_SHOWN = 1003,
  IDC_NESTED = 1004,
  IDC_CLOSE = 1005,
  IDC_LABEL = 1006,
  IDM_ABOUT = 0x10,
};

void RegisterAfxTestResources();

class CFormDlg : public CDialogEx {
 public:
  explicit CFormDlg(UINT id = IDD_FORM, CWnd* parent = nullptr) : CDialogEx(id, parent) {}

  int m_nValue = 0;
  bool m_bExchangeValue = true;
  CListCtrl m_list;
  CEdit m_number;
  CEdit m_shown;

  std::function<void(CFormDlg&)> onInit;
  std::function<BOOL(MSG*)> preTranslate;  // TRUE: the message is eaten
  std::function<void(CFormDlg&)> onNested;

  std::vector<std::string> log;  // what the handlers saw, in order

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnNumberChange();
  afx_msg void OnNested();
  afx_msg void OnClose();
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()
};

// The fixture: a headless run with the form's resources.
class AfxTest : public wintest::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    RegisterAfxTestResources();
  }
};

}  // namespace afxtest
