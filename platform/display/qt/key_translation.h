// SPDX-License-Identifier: MIT
// Which Windows key an X key is: its virtual-key code, and the scan code and
// extended bit that a PC keyboard reports for the same physical key.
//
// Pure functions over the numbers that every X key event carries (and that
// Qt passes on as nativeVirtualKey and nativeScanCode): the keysym, which
// follows the user's layout, and the keycode, which names the physical key
// (minus 8 it is the Linux key code); and over the keysym that the keyboard
// map gives the key without modifiers.
#pragma once

#include <cstdint>

namespace display::qt {

struct ScanCode {
  unsigned code = 0;  // 0 when the key has no PC scan code
  bool extended = false;

  bool operator==(const ScanCode&) const = default;
};

struct WindowsKey {
  unsigned virtualKey = 0;  // 0 only when the event was no key at all
  ScanCode scan;

  bool operator==(const WindowsKey&) const = default;
};

// The virtual key of a key that Windows' layouts leave without one: such a
// key still sends its key messages, with its scan code.
inline constexpr unsigned kUnassignedVirtualKey = 0xFF;

// `keysym` is what the key types now, with the modifiers held;
// `unshiftedKeysym` what it types without them in the layout (and group) in
// use, or 0 when that is not known.
//
// Letters and digits follow the layout, as Windows' layouts do. Symbol keys
// follow the character they type unshifted where it is one of the US symbol
// keys' (so the Dvorak key that types '[' is VK_OEM_4), as does ',', '-',
// '.' and '+' on every layout; other symbol keys, and every key whose keysym
// names no Latin letter (a Hangul or Cyrillic letter, a dead key), are named
// by their place on a US keyboard, which is also where Windows puts the
// number row of every layout. Browser, volume, media and launch keys have
// their own virtual keys; every other key gets kUnassignedVirtualKey.
// Modifiers come as Windows delivers them in key messages: VK_SHIFT,
// VK_CONTROL and VK_MENU for either side; the scan code and the extended bit
// tell the sides apart. An event with neither keysym nor keycode is no key:
// virtual key 0.
WindowsKey TranslateKey(std::uint32_t keysym, std::uint32_t xKeycode,
                        std::uint32_t unshiftedKeysym = 0);

// The PC (set 1) scan code of a Linux key code, with the extended bit for
// the keys that send an E0 prefix.
ScanCode ScanCodeOfLinuxKey(std::uint32_t linuxKey);

}  // namespace display::qt
