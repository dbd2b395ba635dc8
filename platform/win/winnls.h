// SPDX-License-Identifier: MIT
// Windows-shaped user interface languages (the kernel32 national language
// calls). The texts that the window system supplies itself (message box
// buttons, the system menu) come in the calling thread's UI language, which
// is the user's unless the thread chose another.
//
// The user's UI language comes from the locale, read once as the C library
// reads it for messages: the first of LC_ALL, LC_MESSAGES and LANG that is set
// and not empty. Korean for a locale whose language is "ko" (ko, ko_KR,
// ko_KR.UTF-8, ...); English for every other, "C" and "POSIX" and none at all
// included. Nothing needs the locale to be installed.
#pragma once

#include "platform/win/windef.h"

typedef WORD LANGID;

#define LANG_ENGLISH 0x09
#define LANG_KOREAN 0x12
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_ENGLISH_US 0x01
#define SUBLANG_KOREAN 0x01
#define MAKELANGID(primary, sub) ((LANGID)((((WORD)(sub)) << 10) | (WORD)(primary)))
#define PRIMARYLANGID(language) ((WORD)(language)&0x3FF)

// The user's UI language: MAKELANGID(LANG_KOREAN, SUBLANG_KOREAN) (0x0412) or
// MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US) (0x0409).
LANGID WINAPI GetUserDefaultUILanguage();
// The calling thread's UI language: the one it set, else the user's.
LANGID WINAPI GetThreadUILanguage();
// Sets the calling thread's UI language and returns it. The window system has
// its texts in Korean and English; any other language fails (the result is
// the thread's language as it stays, the last error ERROR_INVALID_PARAMETER).
// 0 gives the thread the user's language again and returns that.
LANGID WINAPI SetThreadUILanguage(LANGID language);

namespace win {

// The UI language that the values of LC_ALL, LC_MESSAGES and LANG give
// (nullptr for a variable that is not set).
LANGID UILanguageOfLocale(const char* lcAll, const char* lcMessages, const char* lang);

}  // namespace win
