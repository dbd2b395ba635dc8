// SPDX-License-Identifier: MIT
#include "platform/display/qt/system_menu.h"

#include <QAction>
#include <QMenu>
#include <vector>

#include "platform/win/display_driver.h"

namespace display::qt {
namespace {

QString ItemText(HMENU menu, int position) {
  int length = GetMenuStringA(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
  GetMenuStringA(menu, static_cast<UINT>(position), text.data(), static_cast<int>(text.size()),
                 MF_BYPOSITION);
  // Qt reads "&" (mnemonic) and a tab (before the shortcut's text) as Windows does.
  return QString::fromUtf8(text.data());
}

}  // namespace

void ShowSystemMenu(HWND hwnd, QWidget* window, QPoint globalPos) {
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  int count = menu ? GetMenuItemCount(menu) : 0;
  if (count <= 0) return;
  auto* popup = new QMenu(window);
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setFont(window->font());
  for (int position = 0; position < count; ++position) {
    UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (state & MF_SEPARATOR) {
      popup->addSeparator();
      continue;
    }
    if (state & MF_POPUP) continue;  // no submenus in a system menu here
    UINT command = GetMenuItemID(menu, position);
    QAction* action = popup->addAction(ItemText(menu, position));
    action->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
    if (state & MF_CHECKED) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    QObject::connect(action, &QAction::triggered,
                     [hwnd, command] { win::PostSysCommand(hwnd, command); });
  }
  popup->popup(globalPos);
}

}  // namespace display::qt
