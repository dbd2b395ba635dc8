// SPDX-License-Identifier: MIT
#include "platform/display/qt/popup_menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

// The widget that shows `hwnd`: one of the application's, tagged with it.
QWidget* ShownWidget(HWND hwnd) {
  for (QWidget* widget : QApplication::allWidgets()) {
    if (HwndOfWidget(widget) == hwnd && widget->isVisible()) {
      // The outermost widget of the window (a control's frame holds its widget).
      QWidget* outer = widget;
      while (!outer->isWindow() && outer->parentWidget() &&
             HwndOfWidget(outer->parentWidget()) == hwnd) {
        outer = outer->parentWidget();
      }
      return outer;
    }
  }
  return nullptr;
}

}  // namespace

void ShowPopupMenu(const win::ShownMenu& menu) {
  QWidget* owner = ShownWidget(menu.owner);
  if (owner == nullptr || menu.items.empty()) return;
  // The point is in the window system's screen coordinates, which place the
  // owner's client area at its window rectangle's corner.
  RECT window{};
  GetWindowRect(menu.owner, &window);
  QPoint at = owner->mapToGlobal(QPoint(menu.at.x - window.left, menu.at.y - window.top));
  auto* popup = new QMenu(owner->window());
  popup->setAttribute(Qt::WA_DeleteOnClose);
  popup->setFont(owner->window()->font());
  HWND hwnd = menu.owner;
  for (const win::ShownMenuItem& item : menu.items) {
    if (item.id == 0) {
      popup->addSeparator();
      continue;
    }
    // Qt reads "&" (mnemonic) as Windows does.
    QAction* action = popup->addAction(QString::fromUtf8(item.text.c_str()));
    action->setEnabled(item.enabled);
    UINT id = item.id;
    QObject::connect(action, &QAction::triggered, [hwnd, id] { win::PostMenuCommand(hwnd, id); });
  }
  popup->popup(at);
}

}  // namespace display::qt
