// SPDX-License-Identifier: MIT
#include "platform/win/user/controls/edit_menu.h"

#include "platform/win/user/system_texts.h"
#include "platform/win/winnls.h"

namespace win::user::edit {
namespace {

struct Item {
  UINT id;  // 0: a separator
  const char* SystemTexts::*text;  // in the user's language
  bool (*applies)(const MenuState&);
};

constexpr Item kItems[] = {
    {WM_UNDO, &SystemTexts::undo, [](const MenuState& s) { return !s.readOnly && s.canUndo; }},
    {0, nullptr, nullptr},
    {WM_CUT, &SystemTexts::cut, [](const MenuState& s) { return !s.readOnly && s.hasSelection; }},
    {WM_COPY, &SystemTexts::copy, [](const MenuState& s) { return s.hasSelection; }},
    {WM_PASTE, &SystemTexts::paste, [](const MenuState& s) { return !s.readOnly && s.clipboardHasText; }},
    {WM_CLEAR, &SystemTexts::clear, [](const MenuState& s) { return !s.readOnly && s.hasSelection; }},
    {0, nullptr, nullptr},
    {EM_SETSEL, &SystemTexts::selectAll, [](const MenuState& s) { return !s.allSelected; }},
};

}  // namespace

HMENU CreateContextMenu(const MenuState& state) {
  const SystemTexts& texts = SystemTextsOf(GetThreadUILanguage());
  HMENU menu = CreatePopupMenu();
  for (const Item& item : kItems) {
    if (item.id == 0) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenuA(menu, MF_STRING | (item.applies(state) ? 0 : MF_GRAYED), item.id,
                  texts.*item.text);
    }
  }
  return menu;
}

}  // namespace win::user::edit
