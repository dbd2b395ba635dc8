// SPDX-License-Identifier: MIT
// Menus and the system menu. A window with WS_SYSMENU gets its default system
// menu on first request: "Restore", "Minimize" (with a minimise box), "Move",
// "Size" (with a sizing frame) and "Close", in the thread's UI language.
#include <map>
#include <string>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/user/system_texts.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  std::string text;
};

struct Menus {
  std::map<HMENU, std::vector<MenuItem>> items;
  std::uintptr_t next = 0x30000;
};

Menus& AllMenus() {
  static Menus menus;
  return menus;
}

std::vector<MenuItem>* Items(HMENU menu) {
  auto it = AllMenus().items.find(menu);
  return it == AllMenus().items.end() ? nullptr : &it->second;
}

// The item that `item` names, by command id or by position.
MenuItem* ItemOf(HMENU menu, UINT item, UINT flags) {
  std::vector<MenuItem>* items = Items(menu);
  if (items == nullptr) return nullptr;
  if (flags & MF_BYPOSITION) return item < items->size() ? &(*items)[item] : nullptr;
  for (MenuItem& i : *items) {
    if (!(i.flags & (MF_SEPARATOR | MF_POPUP)) && i.id == item) return &i;
  }
  return nullptr;
}

}  // namespace

HMENU CreateDefaultSystemMenu(DWORD style) {
  const SystemTexts& texts = SystemTextsOf(GetThreadUILanguage());
  HMENU menu = CreatePopupMenu();
  UINT restore = MF_STRING | MF_GRAYED;
  if (style & WS_MINIMIZEBOX) AppendMenuA(menu, restore, SC_RESTORE, texts.restore);
  AppendMenuA(menu, MF_STRING, SC_MOVE, texts.move);
  if (style & WS_THICKFRAME) AppendMenuA(menu, MF_STRING, SC_SIZE, texts.size);
  if (style & WS_MINIMIZEBOX) AppendMenuA(menu, MF_STRING, SC_MINIMIZE, texts.minimize);
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING, SC_CLOSE, texts.close);
  return menu;
}

void DestroyMenuHandle(HMENU menu) { AllMenus().items.erase(menu); }

}  // namespace win::user

using namespace win::user;

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = Find(hwnd);
  if (w == nullptr || !(w->style & WS_SYSMENU)) return nullptr;
  if (revert) {
    if (w->systemMenu) DestroyMenuHandle(w->systemMenu);
    w->systemMenu = nullptr;
    return nullptr;
  }
  if (w->systemMenu == nullptr) w->systemMenu = CreateDefaultSystemMenu(w->style);
  return w->systemMenu;
}

HMENU WINAPI CreatePopupMenu() {
  Menus& m = AllMenus();
  HMENU menu = reinterpret_cast<HMENU>(m.next);
  m.next += 4;
  m.items[menu];
  return menu;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCSTR newItem) {
  std::vector<MenuItem>* items = Items(menu);
  if (items == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  MenuItem item{flags, idNewItem, ""};
  if (!(flags & MF_SEPARATOR) && newItem != nullptr) item.text = newItem;
  items->push_back(item);
  return TRUE;
}

int WINAPI GetMenuItemCount(HMENU menu) {
  std::vector<MenuItem>* items = Items(menu);
  return items ? static_cast<int>(items->size()) : -1;
}

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
  std::vector<MenuItem>* items = Items(menu);
  if (items == nullptr || position < 0 || position >= static_cast<int>(items->size())) {
    return static_cast<UINT>(-1);
  }
  const MenuItem& item = (*items)[static_cast<std::size_t>(position)];
  if (item.flags & MF_POPUP) return static_cast<UINT>(-1);
  if (item.flags & MF_SEPARATOR) return 0;
  return static_cast<UINT>(item.id);
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int maxCount, UINT flags) {
  MenuItem* found = ItemOf(menu, item, flags);
  if (found == nullptr) return 0;
  if (text == nullptr || maxCount <= 0) return static_cast<int>(found->text.size());
  return CopyText(found->text, text, maxCount);
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* found = ItemOf(menu, item, flags);
  return found ? (found->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_POPUP))
               : static_cast<UINT>(-1);
}

BOOL WINAPI IsMenu(HMENU menu) { return Items(menu) != nullptr ? TRUE : FALSE; }

BOOL WINAPI DestroyMenu(HMENU menu) {
  if (Items(menu) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  DestroyMenuHandle(menu);
  return TRUE;
}

BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  std::vector<MenuItem>* items = Items(menu);
  if (items == nullptr || Find(owner) == nullptr || (flags & TPM_RETURNCMD)) {
    SetLastError(items == nullptr ? ERROR_INVALID_MENU_HANDLE : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  win::ShownMenu shown{owner, POINT{x, y}, {}};
  for (const MenuItem& item : *items) {
    if (item.flags & MF_POPUP) continue;  // no submenus in popups here
    bool separator = (item.flags & MF_SEPARATOR) != 0;
    bool enabled = !separator && !(item.flags & (MF_GRAYED | MF_DISABLED));
    shown.items.push_back(
        win::ShownMenuItem{separator ? 0 : static_cast<UINT>(item.id), item.text, enabled});
  }
  win::CurrentDisplayDriver().ShowPopupMenu(shown);
  return TRUE;
}
