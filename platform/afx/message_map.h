// SPDX-License-Identifier: MIT
// Message-map entries, written between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP
// (platform/afx/cmdtarget.h). Each names the member handler in the class
// library's form; the parameters are cracked from the message as the class
// library does (key handlers: virtual key, repeat count = low word of lParam,
// key flags = high word).
#pragma once

#include "platform/afx/cmdtarget.h"
#include "platform/afx/dc.h"
#include "platform/afx/ids.h"
#include "platform/afx/wnd.h"
#include "platform/win/winuser.h"

#define AFX_ENTRY_(message, code, id, body)                                          \
  {static_cast<UINT>(message), static_cast<UINT>(code), static_cast<UINT>(id),       \
   static_cast<UINT>(id), [](CCmdTarget* target_, AFX_MSGARGS& args_) {               \
     ThisClass* self_ = static_cast<ThisClass*>(target_);                            \
     (void)self_;                                                                     \
     (void)args_;                                                                     \
     body;                                                                            \
   }},

#define ON_MESSAGE(message, memberFxn) \
  AFX_ENTRY_(message, 0, 0, args_.result = (self_->*(memberFxn))(args_.wParam, args_.lParam))

#define ON_COMMAND(id, memberFxn) AFX_ENTRY_(WM_COMMAND, CN_COMMAND, id, (self_->*(memberFxn))())
#define ON_CONTROL(code, id, memberFxn) AFX_ENTRY_(WM_COMMAND, code, id, (self_->*(memberFxn))())
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)

// Handler: void (NMHDR* pNMHDR, LRESULT* pResult).
#define ON_NOTIFY(code, id, memberFxn)                                     \
  AFX_ENTRY_(WM_NOTIFY, static_cast<WORD>(static_cast<int>(code)), id, {   \
    AFX_NOTIFY* notify_ = static_cast<AFX_NOTIFY*>(args_.extra);           \
    (self_->*(memberFxn))(notify_->pNMHDR, notify_->pResult);              \
  })

#define ON_WM_SYSCOMMAND() \
  AFX_ENTRY_(WM_SYSCOMMAND, 0, 0, self_->OnSysCommand(static_cast<UINT>(args_.wParam), args_.lParam))
#define ON_WM_PAINT() AFX_ENTRY_(WM_PAINT, 0, 0, self_->OnPaint())
#define ON_WM_QUERYDRAGICON() \
  AFX_ENTRY_(WM_QUERYDRAGICON, 0, 0, args_.result = reinterpret_cast<LRESULT>(self_->OnQueryDragIcon()))
#define ON_WM_DEVICECHANGE()                                                              \
  AFX_ENTRY_(WM_DEVICECHANGE, 0, 0,                                                       \
             args_.result = self_->OnDeviceChange(static_cast<UINT>(args_.wParam),        \
                                                  static_cast<DWORD_PTR>(args_.lParam)))
// Handler: HBRUSH (CDC* pDC, CWnd* pWnd, UINT nCtlColor), for every WM_CTLCOLOR* message.
#define ON_WM_CTLCOLOR()                                                                      \
  AFX_ENTRY_(WM_CTLCOLOR, 0, 0, {                                                             \
    CDC dc_;                                                                                  \
    dc_.Attach(reinterpret_cast<HDC>(args_.wParam));                                          \
    args_.result = reinterpret_cast<LRESULT>(                                                 \
        self_->OnCtlColor(&dc_, CWnd::FromHandle(reinterpret_cast<HWND>(args_.lParam)),       \
                          args_.message - WM_CTLCOLORMSGBOX));                                \
    dc_.Detach();                                                                             \
  })

#define AFX_KEY_ENTRY_(message, handler)                                                \
  AFX_ENTRY_(message, 0, 0,                                                             \
             self_->handler(static_cast<UINT>(args_.wParam), LOWORD(args_.lParam),      \
                            HIWORD(args_.lParam)))
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY_(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY_(WM_KEYUP, OnKeyUp)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY_(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() AFX_KEY_ENTRY_(WM_SYSKEYUP, OnSysKeyUp)
