// SPDX-License-Identifier: MIT
// Device contexts of the class library: CDC and the paint context CPaintDC.
#pragma once

#include "platform/afx/object.h"
#include "platform/win/wingdi.h"
#include "platform/win/winuser.h"

class CWnd;

class CDC : public CObject {
  DECLARE_DYNAMIC(CDC)
 public:
  HDC m_hDC = nullptr;

  CDC() = default;
  operator HDC() const { return m_hDC; }  // NOLINT
  HDC GetSafeHdc() const { return m_hDC; }
  BOOL Attach(HDC hDC);
  HDC Detach();

  COLORREF SetTextColor(COLORREF crColor);
  BOOL DrawIcon(int x, int y, HICON hIcon);
  BOOL DrawIcon(POINT point, HICON hIcon);
};

// Begins painting a window when constructed and ends it when destroyed.
class CPaintDC : public CDC {
  DECLARE_DYNAMIC(CPaintDC)
 public:
  explicit CPaintDC(CWnd* pWnd);
  ~CPaintDC() override;

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd = nullptr;
};
