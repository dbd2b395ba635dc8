// SPDX-License-Identifier: MIT
// The preset key values of the main dialog's list (column "KEY-VALUE").
#pragma once

#include "platform/afx/listctrl.h"

// Fills the empty list with the 21 preset rows, at indexes 0 to 20.
void InsertPresetKeys(CListCtrl& list);

// Brings the rows from index 14 on to what the device's KeyMode can hold:
// none for a two-step device, whose replies show neither the Windows key,
// "[" nor Escape (which the special functions are stored as); for a
// three-step device the three-step preset "Space->Alt+G->Space" and the rows
// of the full list. Rows that already fit are left alone, so identifying a
// device again changes nothing.
void FitPresetKeysToKeyMode(CListCtrl& list, int keyMode);
