// SPDX-License-Identifier: MIT
#include "platform/afx/menu.h"

#include <map>
#include <memory>
#include <string>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {

std::map<HMENU, std::unique_ptr<CMenu>>& Temporaries() {
  static std::map<HMENU, std::unique_ptr<CMenu>> menus;
  return menus;
}

}  // namespace

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  if (hMenu == nullptr) return nullptr;
  auto& menus = Temporaries();
  // Menus that are gone leave their objects behind; drop those first.
  std::erase_if(menus, [](const auto& entry) { return !::IsMenu(entry.first); });
  auto& slot = menus[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;
  }
  return slot.get();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  return ::AppendMenuA(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }

UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  int length = ::GetMenuStringA(m_hMenu, nIDItem, nullptr, 0, nFlags);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  int got = ::GetMenuStringA(m_hMenu, nIDItem, text.data(), length + 1, nFlags);
  text.resize(static_cast<std::size_t>(got));
  rString = CString(text);
  return got;
}
