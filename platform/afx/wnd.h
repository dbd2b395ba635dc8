// SPDX-License-Identifier: MIT
// CWnd: the class library's window object, attached to a window of the
// window system. Messages reach it through its message map (platform/afx/
// message_map.h); whatever the map does not take goes to the window's
// default processing.
#pragma once

#include "platform/afx/cmdtarget.h"
#include "platform/afx/cstring.h"
#include "platform/afx/ids.h"
#include "platform/win/wingdi.h"
#include "platform/win/winuser.h"

class CDC;
class CMenu;
class CDataExchange;

// CWnd::m_nFlags.
#define WF_MODALLOOP 0x0002
#define WF_CONTINUEMODAL 0x0004

// RunModalLoop flags.
#define MLF_NOIDLEMSG 0x0001
#define MLF_NOKICKIDLE 0x0002
#define MLF_SHOWONIDLE 0x0004

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)
 public:
  HWND m_hWnd = nullptr;

  CWnd() = default;
  // Destroys the window if it is still attached.
  ~CWnd() override;

  operator HWND() const { return m_hWnd; }  // NOLINT: implicit, as in the class library
  HWND GetSafeHwnd() const { return m_hWnd; }

  // The object attached to `hwnd`; for a window without one, a temporary
  // object that lives until the window is gone. nullptr for NULL.
  static CWnd* PASCAL FromHandle(HWND hwnd);
  // The attached object only, or nullptr.
  static CWnd* PASCAL FromHandlePermanent(HWND hwnd);
  BOOL Attach(HWND hwnd);
  HWND Detach();
  // Attaches and routes the window's messages through this object first.
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  HWND UnsubclassWindow();
  virtual BOOL DestroyWindow();

  DWORD GetStyle() const;
  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int nID) const;
  CWnd* GetParent() const;

  void SetWindowText(LPCTSTR lpszString);
  int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  void SetDlgItemText(int nID, LPCTSTR lpszString);
  int GetDlgItemText(int nID, CString& rString) const;

  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;

  CWnd* SetFocus();
  static CWnd* PASCAL GetFocus();
  static CWnd* PASCAL GetActiveWindow();
  BOOL SetForegroundWindow();
  CWnd* GetLastActivePopup() const;
  static CWnd* PASCAL FindWindow(LPCTSTR lpszClassName, LPCTSTR lpszWindowName);

  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  CMenu* GetSystemMenu(BOOL bRevert) const;

  void GetClientRect(LPRECT lpRect) const;
  void GetWindowRect(LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  // Centres this top-level window over its owner, or on the screen's work
  // area when it has none or the owner is hidden or minimised.
  void CenterWindow();
  void UpdateWindow();

  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // Runs the data exchange: TRUE moves the controls' values into members
  // (validating), FALSE the members into the controls. FALSE when a
  // validation failed (its message has been shown, the focus is on the
  // control).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

  // Called for every message that a message loop takes for this window or
  // one of its children before it is dispatched; TRUE when it was handled.
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual void DoDataExchange(CDataExchange* pDX);

  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual void PostNcDestroy();

  // The modal loop: pulls messages, calls PreTranslateMessage along the
  // window chain, dispatches the rest, until EndModalLoop or the quit message
  // (which it posts again for outer loops; the result is then -1).
  int RunModalLoop(DWORD dwFlags = 0);
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  // The default processing of the message being handled.
  LRESULT Default();
  static const MSG* PASCAL GetCurrentMessage();

  // Default handlers, reached through message maps; each does the window's
  // default processing.
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);

 protected:
  WNDPROC m_pfnSuper = nullptr;
  UINT m_nFlags = 0;
  int m_nModalResult = -1;

  DECLARE_MESSAGE_MAP()

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

// The window procedure of every window that has an attached object.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The owner for a new modal window: `parent`'s top-level window, or the main
// window's last active pop-up when `parent` is NULL.
HWND AFXAPI AfxGetSafeOwner(CWnd* parent);
