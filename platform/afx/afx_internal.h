// SPDX-License-Identifier: MIT
// State shared by the class library's files; not part of its interface.
#pragma once

#include "platform/afx/wnd.h"

namespace afx {

// The window whose control notices are held back while its data exchange
// writes into its controls.
HWND& LockedOutNotifyWindow();

// The walk of PreTranslateMessage from the message's window up to the main
// window (and the main window last).
BOOL PreTranslateAlongWindows(MSG* msg);

// Drops temporary window and menu objects whose handles are gone.
void DeleteStaleTemporaries();

// The attach that the creation hook does for the object being created.
void HookWindowCreate(CWnd* wnd);
void UnhookWindowCreate();

// Registers the class library's own strings (once).
void RegisterLibraryStrings();

// The executable's file name without folder and extension.
const char* ExecutableTitle();

}  // namespace afx

namespace afx {

// What Fail throws; UpdateData catches it.
struct DataExchangeFailure {};

// The box of AfxMessageBox without an application object's own DoMessageBox.
int StandardMessageBox(LPCTSTR prompt, UINT type);

}  // namespace afx
