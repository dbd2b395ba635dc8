// SPDX-License-Identifier: MIT
#include "platform/display/qt/wayland_activation.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

namespace display::qt {
namespace {

const char kTokenVariable[] = "XDG_ACTIVATION_TOKEN";

}  // namespace

// Qt reads and clears the variable under its own lock of the environment,
// which qputenv and qunsetenv take too.
ActivationTokenOffer::ActivationTokenOffer(const std::string& token) {
  if (token.empty() || !QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) {
    return;
  }
  offered_ = qputenv(kTokenVariable, QByteArray::fromStdString(token));
}

ActivationTokenOffer::~ActivationTokenOffer() {
  if (offered_) qunsetenv(kTokenVariable);
}

}  // namespace display::qt
