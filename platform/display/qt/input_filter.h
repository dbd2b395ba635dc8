// SPDX-License-Identifier: MIT
// The user's keyboard and mouse, on their way into the window system's queue.
//
// Every key that reaches one of our windows becomes a key message for the
// window with the window system's keyboard focus (or its active window);
// Qt's own handling of it (shortcuts, typing into a line edit, moving the
// focus) never runs. Alt+Space opens the active window's system menu. Input
// to a window that the window system has disabled, such as the owner of a
// modal dialog, goes nowhere, and activating such a window brings the
// window system's active window (the modal dialog) forward instead, as on
// Windows.
#pragma once

#include <QObject>

#include "platform/display/qt/keyboard_state.h"

class QKeyEvent;

namespace display::qt {

class InputFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Key(QKeyEvent* event);

  KeyboardState keyboard_;
};

}  // namespace display::qt
