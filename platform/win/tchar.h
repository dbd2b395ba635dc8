// SPDX-License-Identifier: MIT
// Text character names of the multi-byte build: TCHAR is char, and _T leaves
// literals as they are.
#pragma once

typedef char TCHAR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;

#ifndef _T
#define _T(x) x
#endif
#ifndef _TEXT
#define _TEXT(x) x
#endif
