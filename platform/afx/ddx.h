// SPDX-License-Identifier: MIT
// Dialog data exchange: binding control objects to dialog items and moving
// values between members and controls, with validation.
#pragma once

#include "platform/afx/wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to members (with validation)
  CWnd* m_pDlgWnd;
  int m_idLastControl = 0;
  BOOL m_bEditLastControl = FALSE;

  // The dialog item that the next exchange works on (remembered for Fail).
  HWND PrepareCtrl(int nIDC);
  HWND PrepareEditCtrl(int nIDC);
  // Ends the exchange as failed: the focus goes to the last prepared control
  // (an edit's text selected) and UpdateData returns FALSE.
  [[noreturn]] void Fail();
};

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// A decimal integer; text that is not one shows string AFX_IDP_PARSE_INT and
// fails.
void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value);
// When saving: a value outside [minVal, maxVal] shows string
// AFX_IDP_PARSE_INT_RANGE with the bounds and fails.
void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
