// SPDX-License-Identifier: MIT
// The edit control's context menu: its items, each enabled as it applies.
#pragma once

#include "platform/win/winuser.h"

namespace win::user::edit {

// What the items depend on.
struct MenuState {
  bool readOnly = false;
  bool canUndo = false;
  bool hasSelection = false;
  bool allSelected = false;  // also true for an empty box: nothing more to select
  bool clipboardHasText = false;
};

// A popup menu whose item ids are the messages that carry them out (WM_UNDO,
// WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR, and EM_SETSEL for selecting all).
// The caller destroys it.
HMENU CreateContextMenu(const MenuState& state);

}  // namespace win::user::edit
