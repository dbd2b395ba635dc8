// SPDX-License-Identifier: MIT
#include "platform/display/qt/caret_blink.h"

#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>

namespace display::qt {
namespace {

constexpr int kBlinkingMs = 10000;

}  // namespace

CaretBlink::CaretBlink() : flashTime_(QGuiApplication::styleHints()->cursorFlashTime()) {
  rest_.setSingleShot(true);
  rest_.setInterval(kBlinkingMs);
  QObject::connect(&rest_, &QTimer::timeout,
                   [] { QGuiApplication::styleHints()->setCursorFlashTime(0); });
  rest_.start();
}

bool CaretBlink::eventFilter(QObject*, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
      if (QGuiApplication::styleHints()->cursorFlashTime() != flashTime_) {
        QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
      }
      rest_.start();
      break;
    default: break;
  }
  return false;
}

}  // namespace display::qt
