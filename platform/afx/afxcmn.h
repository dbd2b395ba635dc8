// SPDX-License-Identifier: MIT
// The class library's common-control objects, as one include.
#pragma once

#include "platform/afx/listctrl.h"
#include "platform/win/commctrl.h"
