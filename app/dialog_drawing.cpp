// SPDX-License-Identifier: MIT
// The main dialog's drawing: its icon while minimised, the icon dragged, and
// the red text of the two key boxes.
#include "app/quillon_dlg.h"

void CQuillonDlg::OnPaint() {
  if (!IsIconic()) {
    CDialogEx::OnPaint();
    return;
  }

  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

  // Centred in the client area.
  int cxIcon = GetSystemMetrics(SM_CXICON);
  int cyIcon = GetSystemMetrics(SM_CYICON);
  RECT rect;
  GetClientRect(&rect);
  int x = (rect.right - rect.left - cxIcon + 1) / 2;
  int y = (rect.bottom - rect.top - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CQuillonDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

// The key to be written and the key the device holds stand out in red; the
// rest keeps the standard colours.
HBRUSH CQuillonDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
  int nID = pWnd != nullptr ? pWnd->GetDlgCtrlID() : 0;
  if (nID == IDC_EDIT_NEW_KEY || nID == IDC_EDIT_CURRENT_KEY) pDC->SetTextColor(RGB(255, 0, 0));
  return hbr;
}
