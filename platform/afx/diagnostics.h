// SPDX-License-Identifier: MIT
// The class library's diagnostic macros. Checks never stop the program: an
// assertion is not evaluated, VERIFY evaluates its expression for its effect.
#pragma once

#define ASSERT(expr) ((void)0)
#define ASSERT_VALID(object) ((void)0)
#define VERIFY(expr) ((void)(expr))
#define TRACE(...) ((void)0)
