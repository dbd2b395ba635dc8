// SPDX-License-Identifier: MIT
// A window's system menu, shown as a popup: its items are the window
// system's, and the one chosen goes back as WM_SYSCOMMAND.
#pragma once

#include <QPoint>

#include "platform/win/windef.h"

class QWidget;

namespace display::qt {

// Opens the menu of `hwnd` at `globalPos`; nothing for a window without one.
void ShowSystemMenu(HWND hwnd, QWidget* window, QPoint globalPos);

}  // namespace display::qt
