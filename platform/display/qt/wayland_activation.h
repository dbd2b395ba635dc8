// SPDX-License-Identifier: MIT
// Bringing a window forward under Wayland.
//
// A Wayland compositor gives a window the focus only on the strength of a
// token that it issued for a user's action (xdg-activation): a launcher hands
// one to the program it starts in XDG_ACTIVATION_TOKEN, and Qt's shell
// integration takes it from there when a window of the program asks to be
// activated. A token that another process handed on is offered to Qt the
// same way, for one activation.
#pragma once

#include <string>

namespace display::qt {

// While it lives, a window that asks to be activated does so with `token`.
// Only on Wayland; elsewhere, and with an empty token, it changes nothing.
class ActivationTokenOffer {
 public:
  explicit ActivationTokenOffer(const std::string& token);
  // A token that Qt did not use (the compositor knows no activation) is
  // withdrawn, so that no later activation presents it.
  ~ActivationTokenOffer();
  ActivationTokenOffer(const ActivationTokenOffer&) = delete;
  ActivationTokenOffer& operator=(const ActivationTokenOffer&) = delete;

 private:
  bool offered_ = false;
};

}  // namespace display::qt
