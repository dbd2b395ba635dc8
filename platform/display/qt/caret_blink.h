// SPDX-License-Identifier: MIT
// The caret blinks while the user works, and stays lit once the user has
// left the keyboard and the mouse alone for a while, as desktops that stop
// it do: a caret that blinks on wakes the program twice a second for as long
// as it runs.
#pragma once

#include <QObject>
#include <QTimer>

namespace display::qt {

class CaretBlink : public QObject {
 public:
  CaretBlink();

  // Watches the application's input; lets every event through.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int flashTime_;
  QTimer rest_;
};

}  // namespace display::qt
