// SPDX-License-Identifier: MIT
// The main dialog's commands: the About item, "Close", the key capture, the
// key "Apply" with its preset list, the delay "Apply" with its box's length
// rule, and the help picture.
//
// The nested dialogs and message boxes run modal loops of their own, during
// which device notices still reach the dialog; a handler does not look at the
// connection again when such a loop returns.
#include <climits>
#include <cstdlib>

#include "app/about_dlg.h"
#include "app/device_frame.h"
#include "app/help_dlg.h"
#include "app/make_custom_key_dlg.h"
#include "app/quillon_dlg.h"
#include "keys/special_function_table.h"

namespace {

// What the capture dialog gives for a key without a name.
const char kUnnamedKey[] = "error";

// A delay takes at most four digits; 5000 is the largest.
const int kDelayMaxLength = 4;

const char kDelayRangeMessage[] = "valid value is 500(ms)~5000(ms)";
const char kDelayLengthMessage[] = "Maximum value of 5000";

// The key text to write for the text of box 1004: a special function's
// display name becomes the device's text for it; any other text is written
// as it stands.
CString KeyTextToWrite(const CString& strKey) {
  for (const SpecialFunction& function : SpecialFunctionTable) {
    if (strKey == function.displayName) return CString(function.keyText);
  }
  return strKey;
}

// The delay box's text as a decimal integer: leading blanks and one sign
// are taken, reading stops at the first other character, no digits give 0.
// Values beyond an int are clamped, which keeps them out of range.
int DelayFromText(const CString& strDelay) {
  long value = std::strtol(strDelay, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

void CQuillonDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  // The window system keeps the low four bits of a system command for itself.
  if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
    CAboutDlg dlgAbout;
    dlgAbout.DoModal();
  } else {
    CDialogEx::OnSysCommand(nID, lParam);
  }
}

// Ends the tool at once: nothing is sent to the device and nothing is
// validated; start-up ends when the modal run returns.
void CQuillonDlg::OnBnClickedClose() { PostQuitMessage(0); }

void CQuillonDlg::OnBnClickedCustomKey() {
  CMakeCustomKeyDlg dlg;
  dlg.SetKeyMode(m_nProtocol);
  if (dlg.DoModal() == IDCANCEL) return;
  if (dlg.m_strKeyValue.Find(kUnnamedKey) >= 0) return;

  // The list's selection stays: a capture is no preset.
  m_editNewKey.SetWindowText(dlg.m_strKeyValue);
  m_btnApply.EnableWindow(TRUE);
}

void CQuillonDlg::OnBnClickedApply() {
  CString strKey;
  m_editNewKey.GetWindowText(strKey);
  WriteCustomKey(KeyTextToWrite(strKey));

  m_editNewKey.SetWindowText("");
  m_btnApply.EnableWindow(FALSE);
  // The next notice, for any row, takes that row's text again.
  m_nSelectedItem = -1;
}

// Every change notice counts, whatever changed: a row losing the selection
// or only its focus takes its text into 1004 like a newly selected one.
void CQuillonDlg::OnLvnItemchangedKeyList(NMHDR* pNMHDR, LRESULT* pResult) {
  LPNMLISTVIEW pNMLV = reinterpret_cast<LPNMLISTVIEW>(pNMHDR);
  if (pNMLV->iItem == m_nSelectedItem) return;

  m_nSelectedItem = pNMLV->iItem;
  char szKey[100] = {};
  m_listKeys.GetItemText(m_nSelectedItem, 0, szKey, sizeof(szKey));
  m_editNewKey.SetWindowText(szKey);
  m_btnApply.EnableWindow(TRUE);
  m_listKeys.SetSelectedColumn(-1);
  *pResult = 0;
}

void CQuillonDlg::OnShowHelp() {
  CHelpDlg dlgHelp;
  dlgHelp.DoModal();
}

void CQuillonDlg::OnBnClickedApplyDelay() {
  CString strDelay;
  m_editDelay.GetWindowText(strDelay);
  int nDelay = DelayFromText(strDelay);
  if (nDelay > KEY_DELAY_MAX_MS || nDelay < KEY_DELAY_MIN_MS) {
    AfxMessageBox(kDelayRangeMessage);
    return;
  }
  SetKeyDelay(nDelay);
}

// Runs on every change of the box's text, the program's own included; the
// box takes digits only, so its bytes are its characters.
void CQuillonDlg::OnEnChangeDelay() {
  CString strDelay;
  m_editDelay.GetWindowText(strDelay);
  if (strDelay.GetLength() <= kDelayMaxLength) return;

  AfxMessageBox(kDelayLengthMessage);
  m_editDelay.SetWindowText("");
  m_editDelay.SetFocus();
}
