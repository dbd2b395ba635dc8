// SPDX-License-Identifier: MIT
// The feature pack's application services, as one include.
#pragma once

#include "platform/afx/shellmanager.h"
