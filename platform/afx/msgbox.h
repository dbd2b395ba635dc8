// SPDX-License-Identifier: MIT
// The class library's message box (see CWinApp::DoMessageBox).
#pragma once

#include "platform/afx/object.h"
#include "platform/win/winuser.h"

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
// The text of string resource `nIDPrompt`.
int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
