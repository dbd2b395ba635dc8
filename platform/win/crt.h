// SPDX-License-Identifier: MIT
// The C runtime's bounds-checked conversion from wide text to multi-byte text.
//
// The multi-byte code page of this port is UTF-8 and wide text is UTF-16.
#pragma once

#include <cstddef>

#include "platform/win/windef.h"

typedef int errno_t;

#define _TRUNCATE ((size_t)-1)
#define STRUNCATE 80

// Converts the NUL-terminated `source` into `dest` (`destSize` bytes, terminator
// included) and stores the bytes written, terminator included, in
// `*converted`. `count` is the most bytes to store before the terminator, or
// _TRUNCATE: then as much as fits is stored and the result is STRUNCATE when
// something was left out. Conversion stops before a character that does not fit
// whole, so a character is never split. Results: 0; STRUNCATE; ERANGE (the
// text does not fit and `count` is not _TRUNCATE; `dest` becomes empty);
// EILSEQ (an unpaired surrogate; `dest` becomes empty); EINVAL (bad arguments).
errno_t wcstombs_s(size_t* converted, char* dest, size_t destSize, const WCHAR* source,
                   size_t count);
