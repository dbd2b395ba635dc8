// SPDX-License-Identifier: MIT
#include "platform/display/qt/keyboard_state.h"

#include "platform/win/display_driver.h"

namespace display::qt {

std::optional<KeyMessage> KeyboardState::Press(std::uint32_t keysym, std::uint32_t xKeycode,
                                               bool autoRepeat, std::uint32_t unshiftedKeysym) {
  auto it = held_.find(xKeycode);
  const bool wasDown = autoRepeat || it != held_.end();
  const WindowsKey key =
      it != held_.end() ? it->second : TranslateKey(keysym, xKeycode, unshiftedKeysym);
  if (key.virtualKey == 0) return std::nullopt;
  held_[xKeycode] = key;

  if (key.virtualKey != VK_MENU) {
    altAlone_ = false;
  } else if (!wasDown) {
    altAlone_ = true;
  }
  const bool alt = IsHeld(VK_MENU);
  const bool system = (alt && !IsHeld(VK_CONTROL)) || key.virtualKey == VK_F10;
  return KeyMessage{static_cast<UINT>(system ? WM_SYSKEYDOWN : WM_KEYDOWN), key.virtualKey,
                    win::MakeKeyData(1, key.scan.code, key.scan.extended, alt, wasDown, false)};
}

std::optional<KeyMessage> KeyboardState::Release(std::uint32_t keysym, std::uint32_t xKeycode,
                                                 bool autoRepeat) {
  // Windows sends no key-up between the repeated key-downs of a held key.
  if (autoRepeat) return std::nullopt;
  WindowsKey key;
  if (auto it = held_.find(xKeycode); it != held_.end()) {
    key = it->second;
    held_.erase(it);
  } else {
    key = TranslateKey(keysym, xKeycode);
  }
  if (key.virtualKey == 0) return std::nullopt;

  const bool alt = IsHeld(VK_MENU);
  const bool ctrl = IsHeld(VK_CONTROL);
  const bool altTappedAlone = key.virtualKey == VK_MENU && altAlone_;
  if (key.virtualKey == VK_MENU) altAlone_ = false;
  const bool system = ((alt || altTappedAlone) && !ctrl) || key.virtualKey == VK_F10;
  return KeyMessage{static_cast<UINT>(system ? WM_SYSKEYUP : WM_KEYUP), key.virtualKey,
                    win::MakeKeyData(1, key.scan.code, key.scan.extended, alt, true, true)};
}

void KeyboardState::Reset() {
  held_.clear();
  altAlone_ = false;
}

bool KeyboardState::IsHeld(unsigned virtualKey) const {
  for (const auto& [keycode, key] : held_) {
    if (key.virtualKey == virtualKey) return true;
  }
  return false;
}

}  // namespace display::qt
