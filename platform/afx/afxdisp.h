// SPDX-License-Identifier: MIT
// The class library's control-container switch, as one include.
#pragma once

#include "platform/afx/controlcontainer.h"
