// SPDX-License-Identifier: MIT
// The feature pack's dialog, as one include.
#pragma once

#include "platform/afx/dialogex.h"
