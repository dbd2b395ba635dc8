// SPDX-License-Identifier: MIT
// The help picture: a bitmap resource shown by the dialog's picture control.
#include "app/help_dlg.h"

IMPLEMENT_DYNAMIC(CHelpDlg, CDialogEx)

CHelpDlg::CHelpDlg(CWnd* pParent) : CDialogEx(IDD_HELP_DIALOG, pParent) {}

void CHelpDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_HELP_PICTURE, m_staticPicture);
}

BEGIN_MESSAGE_MAP(CHelpDlg, CDialogEx)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CHelpDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();

  // Without the bitmap the control is given no image and shows none.
  CBitmap bitmap;
  bitmap.LoadBitmap(IDB_HELP_PICTURE);
  m_staticPicture.SetBitmap(bitmap);
  // The picture stays with the control; the bitmap object must not delete it.
  bitmap.Detach();
  return TRUE;
}

// The picture control draws the picture; the dialog only validates its area.
void CHelpDlg::OnPaint() { CPaintDC dc(this); }
