// SPDX-License-Identifier: MIT
// A window's popup menu (TrackPopupMenu), shown as a Qt menu that does not
// hold the program: the item chosen goes back as the owner's WM_COMMAND.
#pragma once

#include "platform/win/display_driver.h"

namespace display::qt {

// Opens the menu near its point, over the widget that shows its owner; nothing
// when the owner is not shown.
void ShowPopupMenu(const win::ShownMenu& menu);

}  // namespace display::qt
