// Which Windows key an X key is: its virtual-key code, and the scan code and
// extended bit that a PC keyboard reports for the same physical key.
//
// Pure functions over two numbers that every X key event carries (and that
// Qt passes on as nativeVirtualKey and nativeScanCode): the keysym, which
// follows the user's layout, and the keycode, which names the physical key
// (minus 8 it is the Linux key code).
#pragma once

#include <cstdint>

namespace display::qt {

struct ScanCode {
  unsigned code = 0;  // 0 when the key has no PC scan code
  bool extended = false;

  bool operator==(const ScanCode&) const = default;
};

struct WindowsKey {
  unsigned virtualKey = 0;  // 0 when the key has no virtual-key code
  ScanCode scan;

  bool operator==(const WindowsKey&) const = default;
};

// Letters and digits follow the layout, as Windows' layouts do. Symbol keys,
// and every key whose keysym names no Latin letter (a shifted digit, a
// Hangul or Cyrillic letter, a dead key), are named by their place on a US
// keyboard, which is also where Windows puts the number row of every layout.
// Modifiers come as Windows delivers them in key messages: VK_SHIFT,
// VK_CONTROL and VK_MENU for either side; the scan code and the extended bit
// tell the sides apart.
WindowsKey TranslateKey(std::uint32_t keysym, std::uint32_t xKeycode);

// The PC (set 1) scan code of a Linux key code, with the extended bit for
// the keys that send an E0 prefix.
ScanCode ScanCodeOfLinuxKey(std::uint32_t linuxKey);

}  // namespace display::qt
