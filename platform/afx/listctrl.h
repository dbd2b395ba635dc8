// SPDX-License-Identifier: MIT
// CListCtrl: the class library's object for a list view control.
#pragma once

#include "platform/afx/wnd.h"
#include "platform/win/commctrl.h"

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)
 public:
  // Replaces the whole extended style; returns the previous one.
  DWORD SetExtendedStyle(DWORD dwNewStyle);
  DWORD GetExtendedStyle() const;

  int InsertColumn(int nCol, const LVCOLUMN* pColumn);
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                   int nSubItem = -1);

  int GetItemCount() const;
  int InsertItem(const LVITEM* pItem);
  int InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL DeleteItem(int nItem);

  CString GetItemText(int nItem, int nSubItem) const;
  int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;

  BOOL SetItemState(int nItem, UINT nState, UINT nMask);

  // The highlighted column (-1 for none).
  BOOL SetSelectedColumn(int iCol);
  int GetSelectedColumn() const;
};
