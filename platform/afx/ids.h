// SPDX-License-Identifier: MIT
// Numbers that belong to the class library: its command ids, string
// resources, window flags and message-map codes.
#pragma once

#include "platform/win/winuser.h"

// Commands.
#define ID_HELP 0xE146

// The class library's own strings (registered by it; see AfxMessageBox and the
// data exchange).
#define AFX_IDP_PARSE_INT 0xF110        // 61712
#define AFX_IDP_PARSE_INT_RANGE 0xF112  // 61714

// CWinApp::m_dwRestartManagerSupportFlags.
#define AFX_RESTART_MANAGER_SUPPORT_RESTART 0x01
#define AFX_RESTART_MANAGER_SUPPORT_RECOVERY 0x02

// The message that stands for every WM_CTLCOLOR* message in message maps, and
// the kinds its handler receives (message - WM_CTLCOLORMSGBOX).
#define WM_CTLCOLOR 0x0019
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Command-routing code of a WM_COMMAND.
#define CN_COMMAND 0
