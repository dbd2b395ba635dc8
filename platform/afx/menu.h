// SPDX-License-Identifier: MIT
// CMenu: a menu handle with the class library's calls.
#pragma once

#include "platform/afx/cstring.h"
#include "platform/afx/object.h"
#include "platform/win/winuser.h"

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)
 public:
  HMENU m_hMenu = nullptr;

  CMenu() = default;
  operator HMENU() const { return m_hMenu; }  // NOLINT
  HMENU GetSafeHmenu() const { return m_hMenu; }

  // A temporary object for `hMenu` that lives as long as the menu.
  static CMenu* PASCAL FromHandle(HMENU hMenu);

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
};
