// SPDX-License-Identifier: MIT
// Windows-shaped input method calls (the imm32 stand-in). Every window has an
// input context of its own whose conversion and sentence modes a display
// driver (or a test) sets to follow the user's input method, and the program
// reads and changes.
#pragma once

#include "platform/win/windef.h"

#define IME_CMODE_ALPHANUMERIC 0x0000
#define IME_CMODE_NATIVE 0x0001
#define IME_CMODE_FULLSHAPE 0x0008

#define IME_SMODE_NONE 0x0000
#define IME_SMODE_PHRASEPREDICT 0x0008

// NULL for NULL or a window that does not exist.
HIMC WINAPI ImmGetContext(HWND hwnd);
BOOL WINAPI ImmReleaseContext(HWND hwnd, HIMC context);
BOOL WINAPI ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence);
BOOL WINAPI ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence);
