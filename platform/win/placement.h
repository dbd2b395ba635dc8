// SPDX-License-Identifier: MIT
// Where top-level windows stand when the window system or the class library
// places them, rather than the program.
#pragma once

#include "platform/win/windef.h"

namespace win {

// Moves the top-level window `window` so that it stands centred over the
// window `over`, or over the screen's work area when `over` is NULL, hidden or
// minimised; as little further as needed to lie within the work area, its
// top-left corner first when it is larger.
void CentreWindow(HWND window, HWND over);

}  // namespace win
