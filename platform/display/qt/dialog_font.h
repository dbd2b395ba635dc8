// SPDX-License-Identifier: MIT
// The fonts that dialogs are drawn in, and the metrics that turn dialog
// units into pixels.
//
// The Windows faces that dialog templates name ("MS Shell Dlg", "Segoe UI
// Symbol", ...) are not installed here; the shell dialog face becomes Nanum
// Gothic, which has the metrics of the face a Korean Windows draws it in, and
// Windows' Latin faces DejaVu Sans, each with the other for the characters it
// lacks. Sizes are pinned to
// 96 dots per inch, whatever the screen says, so that a dialog comes out the
// same size, and a screenshot the same, on every machine.
#pragma once

#include <QFont>

#include "platform/win/display_driver.h"
#include "platform/win/wingdi.h"

namespace display::qt {

// `pixelHeight` is the character height in pixels (a LOGFONT's -lfHeight).
QFont DialogFont(const char* faceName, int pixelHeight, int weight, bool italic);
QFont DialogFont(const LOGFONTA& font);
// The pixel height of a dialog template's point size at 96 dots per inch.
int PixelHeightOfPoints(int pointSize);

// The dialog base units of a font, measured as Windows measures them: the
// average width of the 52 Latin letters, and the character height.
win::FontMetrics MeasureDialogFont(const QFont& font);

}  // namespace display::qt
