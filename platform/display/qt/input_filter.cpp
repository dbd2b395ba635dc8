// SPDX-License-Identifier: MIT
#include "platform/display/qt/input_filter.h"

#include <QKeyEvent>
#include <QWidget>

#include "platform/display/qt/system_menu.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"
#include "platform/display/qt/x11_keyboard_map.h"

namespace display::qt {
namespace {

bool IsMouseInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return false;
  }
}

// What the key types without modifiers: from the X keyboard map, or, where
// there is none, the keysym itself when no modifier that changes what a key
// types is held.
std::uint32_t UnshiftedKeysym(const QKeyEvent& event) {
  if (std::uint32_t keysym = X11UnshiftedKeysym(event.nativeScanCode(), event.nativeModifiers())) {
    return keysym;
  }
  constexpr Qt::KeyboardModifiers kLevelModifiers = Qt::ShiftModifier | Qt::GroupSwitchModifier;
  return (event.modifiers() & kLevelModifiers) ? 0 : event.nativeVirtualKey();
}

// The events the filter acts on. Every event of every object passes it, most
// of them paints, moves and layout; they are let through before the window
// lookup, which is a property search up the widget's parents.
bool IsFiltered(QEvent::Type type) {
  switch (type) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::WindowActivate: return true;
    default: return IsMouseInput(type);
  }
}

bool IsAltSpace(const KeyMessage& key) {
  return key.message == WM_SYSKEYDOWN && key.virtualKey == VK_SPACE &&
         (HIWORD(key.keyData) & KF_ALTDOWN) != 0;
}

}  // namespace

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  if (type == QEvent::ApplicationDeactivate) {
    keyboard_.Reset();
    return false;
  }
  if (!IsFiltered(type)) return false;
  HWND hwnd = HwndOfWidget(watched);
  if (hwnd == nullptr) return false;
  HWND top = TopLevelOf(hwnd);
  switch (type) {
    case QEvent::ShortcutOverride:
      // Taken as a plain key: no Qt shortcut (a button's mnemonic) fires.
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: Key(static_cast<QKeyEvent*>(event)); return true;
    case QEvent::WindowActivate:
      // A disabled window is not activated; the window that is comes forward.
      if (watched == TopLevelWidgetOf(top) && !IsWindowEnabled(top)) {
        if (QWidget* active = TopLevelWidgetOf(GetActiveWindow()); active && active != watched) {
          active->raise();
          active->activateWindow();
        }
      }
      return false;
    default: return IsMouseInput(type) && !IsWindowEnabled(top);
  }
}

void InputFilter::Key(QKeyEvent* event) {
  bool press = event->type() == QEvent::KeyPress;
  auto key = press ? keyboard_.Press(event->nativeVirtualKey(), event->nativeScanCode(),
                                     event->isAutoRepeat(), UnshiftedKeysym(*event))
                   : keyboard_.Release(event->nativeVirtualKey(), event->nativeScanCode(),
                                       event->isAutoRepeat());
  if (!key) return;
  HWND active = GetActiveWindow();
  if (IsAltSpace(*key) && active != nullptr && (Style(active) & WS_SYSMENU)) {
    if (QWidget* window = TopLevelWidgetOf(active)) {
      // The menu takes the keyboard, and with it the releases of the keys held now.
      keyboard_.Reset();
      ShowSystemMenu(active, window, window->mapToGlobal(QPoint(0, 0)));
      return;
    }
  }
  win::PostKeyInput(key->message, key->virtualKey, key->keyData);
}

}  // namespace display::qt
