// SPDX-License-Identifier: MIT
#include <hidden/hidden.h>
