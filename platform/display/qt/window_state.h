// SPDX-License-Identifier: MIT
// What the display reads of a window of the window system, in Qt's terms.
#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QString>
#include <string>

#include "platform/win/display_driver.h"

namespace display::qt {

QString WindowText(HWND hwnd);
std::string ClassName(HWND hwnd);
DWORD Style(HWND hwnd);
DWORD ExStyle(HWND hwnd);
bool IsTopLevelWindow(HWND hwnd);
// The top-level window that holds `hwnd` (itself when it is one).
HWND TopLevelOf(HWND hwnd);

// Where the window sits: in its parent's client area for a child, on the
// screen for a top-level window (whose size is its client area's, the frame
// being the desktop's).
QRect Placement(HWND hwnd);

// The font the window's dialog gives it (WM_GETFONT), or the dialog font of
// the system's default face.
QFont WindowFont(HWND hwnd);

// The colours a control's parent gives it (WM_CTLCOLOR*); invalid colours
// where the answer has none (a null or hollow brush).
struct Colors {
  QColor text;
  QColor background;
};
Colors ControlColors(HWND hwnd);

// Whether the window shows where the keyboard focus is: not until the
// keyboard has been used in its dialog (WM_QUERYUISTATE).
bool ShowsFocusCues(HWND hwnd);

// Draws the dotted rectangle that marks the control with the keyboard focus
// just inside `rect`, in `color`: every other pixel.
void DrawFocusCue(QPainter& painter, const QRect& rect, const QColor& color);

// The system's colour of disabled text (COLOR_GRAYTEXT).
QColor GrayText();

}  // namespace display::qt
