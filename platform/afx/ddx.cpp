// SPDX-License-Identifier: MIT
// Dialog data exchange: binding controls, integers in edit boxes, ranges.
#include "platform/afx/ddx.h"

#include <climits>
#include <cstdio>
#include <string>

#include "platform/afx/afx_internal.h"
#include "platform/afx/msgbox.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A decimal integer with optional blanks around it and one sign; nothing else.
bool ParseInt(const char* text, int* value) {
  const char* p = text;
  while (IsBlank(*p)) ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return false;
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > static_cast<long long>(INT_MAX) + 1) return false;
  }
  while (IsBlank(*p)) ++p;
  if (*p != '\0') return false;
  n = negative ? -n : n;
  if (n > INT_MAX || n < INT_MIN) return false;
  *value = static_cast<int>(n);
  return true;
}

// The string resource with %1 and %2 replaced.
CString FormatString2(UINT id, const char* first, const char* second) {
  CString format;
  format.LoadString(id);
  std::string out;
  const std::string& in = format.str();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%' && i + 1 < in.size() && (in[i + 1] == '1' || in[i + 1] == '2')) {
      out += in[i + 1] == '1' ? first : second;
      ++i;
    } else {
      out += in[i];
    }
  }
  return CString(out);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

HWND CDataExchange::PrepareCtrl(int nIDC) {
  m_idLastControl = nIDC;
  m_bEditLastControl = FALSE;
  return ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
  HWND control = PrepareCtrl(nIDC);
  m_bEditLastControl = TRUE;
  return control;
}

void CDataExchange::Fail() {
  if (m_bSaveAndValidate && m_idLastControl != 0) {
    // Back to the field at fault, its text selected for retyping.
    HWND control = ::GetDlgItem(m_pDlgWnd->m_hWnd, m_idLastControl);
    ::SetFocus(control);
    if (m_bEditLastControl) ::SendMessageA(control, EM_SETSEL, 0, -1);
  }
  throw afx::DataExchangeFailure{};
}

void AFXAPI DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  if (rControl.m_hWnd != nullptr) return;
  HWND control = pDX->PrepareCtrl(nIDC);
  if (control != nullptr) rControl.SubclassWindow(control);
}

void AFXAPI DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
  HWND control = pDX->PrepareEditCtrl(nIDC);
  if (control == nullptr) return;
  CWnd* wnd = CWnd::FromHandle(control);
  if (pDX->m_bSaveAndValidate) {
    CString text;
    wnd->GetWindowText(text);
    if (!ParseInt(text, &value)) {
      AfxMessageBox(AFX_IDP_PARSE_INT);
      pDX->Fail();
    }
    return;
  }
  CString text;
  text.Format("%d", value);
  CString current;
  wnd->GetWindowText(current);
  // Unchanged text is not set again.
  if (current != text) wnd->SetWindowText(text);
}

void AFXAPI DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
  if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal)) return;
  char low[16];
  char high[16];
  std::snprintf(low, sizeof(low), "%d", minVal);
  std::snprintf(high, sizeof(high), "%d", maxVal);
  AfxMessageBox(FormatString2(AFX_IDP_PARSE_INT_RANGE, low, high), MB_ICONEXCLAMATION,
                AFX_IDP_PARSE_INT_RANGE);
  pDX->Fail();
}
