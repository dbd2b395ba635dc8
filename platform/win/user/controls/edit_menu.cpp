// SPDX-License-Identifier: MIT
#include "platform/win/user/controls/edit_menu.h"

namespace win::user::edit {
namespace {

struct Item {
  UINT id;  // 0: a separator
  const char* text;
  bool (*applies)(const MenuState&);
};

// The items' texts live here alone.
constexpr Item kItems[] = {
    {WM_UNDO, "&Undo", [](const MenuState& s) { return !s.readOnly && s.canUndo; }},
    {0, nullptr, nullptr},
    {WM_CUT, "Cu&t", [](const MenuState& s) { return !s.readOnly && s.hasSelection; }},
    {WM_COPY, "&Copy", [](const MenuState& s) { return s.hasSelection; }},
    {WM_PASTE, "&Paste", [](const MenuState& s) { return !s.readOnly && s.clipboardHasText; }},
    {WM_CLEAR, "&Delete", [](const MenuState& s) { return !s.readOnly && s.hasSelection; }},
    {0, nullptr, nullptr},
    {EM_SETSEL, "Select &All", [](const MenuState& s) { return !s.allSelected; }},
};

}  // namespace

HMENU CreateContextMenu(const MenuState& state) {
  HMENU menu = CreatePopupMenu();
  for (const Item& item : kItems) {
    if (item.id == 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuA(menu, MF_STRING | (item.applies(state) ? 0 : MF_GRAYED), item.id, item.text);
    }
  }
  return menu;
}

}  // namespace win::user::edit
