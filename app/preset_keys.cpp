// SPDX-License-Identifier: MIT
// The preset rows and their fit to the connected device's variant.
#include "app/preset_keys.h"

#include <iterator>
#include <vector>

#include "app/device_frame.h"

namespace {

// Row index = table index. Rows 15 to 20 are the display names of the special
// functions; the main dialog writes them as "ESC+A" to "ESC+F".
const char* const kPresetKeys[] = {
    "Space",                  // 0
    "Enter",                  // 1
    "Space->Enter",           // 2
    "Space->Space",           // 3
    "Enter->Space",           // 4
    "Space+S->Space",         // 5
    "F5->F5",                 // 6
    "Ctrl+L",                 // 7
    "T->Space",               // 8
    "G->Enter",               // 9
    "Alt+C->Alt+L",           // 10
    "Alt+F->Alt+S",           // 11
    "Alt+F->Alt+G",           // 12
    "Enter->LCtrl+LShift+V",  // 13
    "Command(WIN)+[",         // 14
    "Mouse L",                // 15
    "Mouse R",                // 16
    "G mode A",               // 17
    "G mode B",               // 18
    "G mode A->>B",           // 19
    "G mode B->>A",           // 20
};

// Rows before this one name only letters, digits, Space, Enter, F-keys, Ctrl,
// Shift and Alt, which both variants hold and show back.
const int kFirstVariantRow = 14;

const char kThreeStepPreset[] = "Space->Alt+G->Space";

// The rows from kFirstVariantRow on that fit `keyMode`; without a KeyMode,
// those of the full list.
std::vector<CString> VariantRows(int keyMode) {
  std::vector<CString> rows(std::begin(kPresetKeys) + kFirstVariantRow, std::end(kPresetKeys));
  if (keyMode == KEY_MODE_TWO_STEP) rows.clear();
  if (keyMode == KEY_MODE_THREE_STEP) rows.insert(rows.begin(), kThreeStepPreset);
  return rows;
}

}  // namespace

void InsertPresetKeys(CListCtrl& list) {
  int row = 0;
  for (const char* text : kPresetKeys) list.InsertItem(row++, text);
}

void FitPresetKeysToKeyMode(CListCtrl& list, int keyMode) {
  const std::vector<CString> wanted = VariantRows(keyMode);

  bool fits = list.GetItemCount() == kFirstVariantRow + static_cast<int>(wanted.size());
  for (int i = 0; fits && i < static_cast<int>(wanted.size()); ++i) {
    fits = list.GetItemText(kFirstVariantRow + i, 0) == wanted[static_cast<std::size_t>(i)];
  }
  if (fits) return;

  for (int i = list.GetItemCount() - 1; i >= kFirstVariantRow; --i) list.DeleteItem(i);
  int row = kFirstVariantRow;
  for (const CString& text : wanted) list.InsertItem(row++, text);
}
