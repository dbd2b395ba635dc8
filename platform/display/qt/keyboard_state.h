// SPDX-License-Identifier: MIT
// Turns key presses and releases into the key messages that Windows would
// send for them: which message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN,
// WM_SYSKEYUP), which virtual key, and the lParam bits.
//
// It keeps the keys held down, since the message kind and the bits depend on
// them: a key pressed while Alt is held (and Ctrl is not) is a system key;
// F10 always is; Alt pressed and released with no other key in between is
// released as a system key, which is what opens a window's menu on Windows;
// a press of a key already down is a repeat, with the previous-state bit.
// A key's release reports the virtual key its press had, whatever the
// modifiers did meanwhile.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "platform/display/qt/key_translation.h"
#include "platform/win/winuser.h"

namespace display::qt {

struct KeyMessage {
  UINT message = 0;
  WPARAM virtualKey = 0;
  LPARAM keyData = 0;
};

class KeyboardState {
 public:
  // `autoRepeat` marks the key presses (and the releases between them) that
  // the X server makes while a key is held; `unshiftedKeysym` is what the key
  // types without modifiers, 0 when not known (see TranslateKey). Every key
  // gives a message, one that Windows has no name for too; only an event
  // without a key (neither keysym nor keycode) gives none.
  std::optional<KeyMessage> Press(std::uint32_t keysym, std::uint32_t xKeycode, bool autoRepeat,
                                  std::uint32_t unshiftedKeysym = 0);
  std::optional<KeyMessage> Release(std::uint32_t keysym, std::uint32_t xKeycode, bool autoRepeat);

  // Forgets the held keys: their releases go to another program once ours
  // loses the keyboard, and a key still taken for held would turn the next
  // press of it into a repeat.
  void Reset();

 private:
  bool IsHeld(unsigned virtualKey) const;

  std::map<std::uint32_t, WindowsKey> held_;  // by X keycode
  bool altAlone_ = false;                     // Alt went down and nothing since
};

}  // namespace display::qt
