// SPDX-License-Identifier: MIT
#include "inside/inside.h"
