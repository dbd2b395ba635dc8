// SPDX-License-Identifier: MIT
// Drawing objects of the class library: CGdiObject and its bitmap.
#pragma once

#include "platform/afx/object.h"
#include "platform/win/wingdi.h"

class CGdiObject : public CObject {
  DECLARE_DYNAMIC(CGdiObject)
 public:
  HGDIOBJ m_hObject = nullptr;

  CGdiObject() = default;
  // Deletes the object it still holds.
  ~CGdiObject() override;

  HGDIOBJ GetSafeHandle() const { return m_hObject; }
  BOOL Attach(HGDIOBJ hObject);
  // Gives up the handle without deleting it.
  HGDIOBJ Detach();
  BOOL DeleteObject();
};

class CBitmap : public CGdiObject {
  DECLARE_DYNAMIC(CBitmap)
 public:
  CBitmap() = default;
  // From the application's resources.
  BOOL LoadBitmap(UINT nIDResource);
  BOOL LoadBitmap(LPCTSTR lpszResourceName);
  operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }  // NOLINT
};
