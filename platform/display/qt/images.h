// SPDX-License-Identifier: MIT
// Pictures of the window system's icons and bitmaps, decoded from their PNG
// bytes; the system's own icons (IDI_*) come from the widget style.
#pragma once

#include <QPixmap>

#include "platform/win/windef.h"

namespace display::qt {

// A null pixmap for NULL or a handle the window system does not know.
QPixmap IconPixmap(HICON icon);
QPixmap BitmapPixmap(HBITMAP bitmap);

}  // namespace display::qt
