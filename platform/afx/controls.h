// SPDX-License-Identifier: MIT
// The class library's objects for the built-in controls: static, button and
// edit.
#pragma once

#include "platform/afx/wnd.h"

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
 public:
  // Returns the previous icon or image.
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP hBitmap);
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
 public:
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
 public:
};
