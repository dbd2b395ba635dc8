// SPDX-License-Identifier: MIT
#include "platform/display/qt/key_translation.h"

#include <array>

#include "platform/win/winuser.h"

namespace display::qt {
namespace {

// X hands a keycode 8 above the Linux key code of the same key.
constexpr std::uint32_t kXKeycodeOffset = 8;

struct KeysymKey {
  std::uint32_t keysym;
  unsigned virtualKey;
};

// Keys that are named the same on every layout: editing, navigation,
// function and modifier keys, the keypad (whose keysyms already tell
// whether Num Lock is on) and the Korean language keys.
constexpr KeysymKey kNamedKeys[] = {
    {0xff08, VK_BACK},       // BackSpace
    {0xff09, VK_TAB},        // Tab
    {0xfe20, VK_TAB},        // ISO_Left_Tab (Shift+Tab)
    {0xff0b, VK_CLEAR},      // Clear
    {0xff0d, VK_RETURN},     // Return
    {0xff13, VK_PAUSE},      // Pause
    {0xff6b, VK_CANCEL},     // Break (Ctrl+Pause)
    {0xff14, VK_SCROLL},     // Scroll_Lock
    {0xff15, VK_SNAPSHOT},   // Sys_Req (Alt+Print)
    {0xff61, VK_SNAPSHOT},   // Print
    {0xff1b, VK_ESCAPE},     // Escape
    {0xffff, VK_DELETE},     // Delete
    {0xff50, VK_HOME},       // Home
    {0xff51, VK_LEFT},       // Left
    {0xff52, VK_UP},         // Up
    {0xff53, VK_RIGHT},      // Right
    {0xff54, VK_DOWN},       // Down
    {0xff55, VK_PRIOR},      // Prior (Page Up)
    {0xff56, VK_NEXT},       // Next (Page Down)
    {0xff57, VK_END},        // End
    {0xff63, VK_INSERT},     // Insert
    {0xff67, VK_APPS},       // Menu
    {0xff7f, VK_NUMLOCK},    // Num_Lock
    {0xffe5, VK_CAPITAL},    // Caps_Lock
    {0xffe1, VK_SHIFT},      // Shift_L
    {0xffe2, VK_SHIFT},      // Shift_R
    {0xffe3, VK_CONTROL},    // Control_L
    {0xffe4, VK_CONTROL},    // Control_R
    {0xffe9, VK_MENU},       // Alt_L
    {0xffea, VK_MENU},       // Alt_R
    {0xffe7, VK_MENU},       // Meta_L (the Alt key with Shift held)
    {0xffe8, VK_MENU},       // Meta_R
    {0xfe03, VK_MENU},       // ISO_Level3_Shift (AltGr)
    {0xffeb, VK_LWIN},       // Super_L
    {0xffec, VK_RWIN},       // Super_R
    {0xff31, VK_HANGUL},     // Hangul
    {0xff34, VK_HANJA},      // Hangul_Hanja
    {0xff8d, VK_RETURN},     // KP_Enter
    {0xff95, VK_HOME},       // KP_Home
    {0xff96, VK_LEFT},       // KP_Left
    {0xff97, VK_UP},         // KP_Up
    {0xff98, VK_RIGHT},      // KP_Right
    {0xff99, VK_DOWN},       // KP_Down
    {0xff9a, VK_PRIOR},      // KP_Prior
    {0xff9b, VK_NEXT},       // KP_Next
    {0xff9c, VK_END},        // KP_End
    {0xff9d, VK_CLEAR},      // KP_Begin (keypad 5 without Num Lock)
    {0xff9e, VK_INSERT},     // KP_Insert
    {0xff9f, VK_DELETE},     // KP_Delete
    {0xffaa, VK_MULTIPLY},   // KP_Multiply
    {0xffab, VK_ADD},        // KP_Add
    {0xffac, VK_SEPARATOR},  // KP_Separator
    {0xffad, VK_SUBTRACT},   // KP_Subtract
    {0xffae, VK_DECIMAL},    // KP_Decimal
    {0xffaf, VK_DIVIDE},     // KP_Divide
    // The browser, volume, media and launch keys of multimedia keyboards.
    {0x1008ff26, VK_BROWSER_BACK},         // XF86Back
    {0x1008ff27, VK_BROWSER_FORWARD},      // XF86Forward
    {0x1008ff29, VK_BROWSER_REFRESH},      // XF86Refresh
    {0x1008ff73, VK_BROWSER_REFRESH},      // XF86Reload
    {0x1008ff28, VK_BROWSER_STOP},         // XF86Stop
    {0x1008ff1b, VK_BROWSER_SEARCH},       // XF86Search
    {0x1008ff30, VK_BROWSER_FAVORITES},    // XF86Favorites
    {0x1008ff18, VK_BROWSER_HOME},         // XF86HomePage
    {0x1008ff12, VK_VOLUME_MUTE},          // XF86AudioMute
    {0x1008ff11, VK_VOLUME_DOWN},          // XF86AudioLowerVolume
    {0x1008ff13, VK_VOLUME_UP},            // XF86AudioRaiseVolume
    {0x1008ff17, VK_MEDIA_NEXT_TRACK},     // XF86AudioNext
    {0x1008ff16, VK_MEDIA_PREV_TRACK},     // XF86AudioPrev
    {0x1008ff15, VK_MEDIA_STOP},           // XF86AudioStop
    {0x1008ff14, VK_MEDIA_PLAY_PAUSE},     // XF86AudioPlay
    {0x1008ff31, VK_MEDIA_PLAY_PAUSE},     // XF86AudioPause (the same key with Shift)
    {0x1008ff19, VK_LAUNCH_MAIL},          // XF86Mail
    {0x1008ff32, VK_LAUNCH_MEDIA_SELECT},  // XF86AudioMedia
    {0x1008ff33, VK_LAUNCH_APP1},          // XF86MyComputer
    {0x1008ff1d, VK_LAUNCH_APP2},          // XF86Calculator
    {0x1008ff2f, VK_SLEEP},                // XF86Sleep
};

// Symbol keys whose virtual key follows the character they type without
// modifiers, wherever the layout puts them: Windows names ',', '-', '.' and
// '+' so on every layout, and the US characters of the other symbol keys
// name their key on the layouts that have them (Dvorak's '[' is VK_OEM_4).
constexpr KeysymKey kSymbolKeys[] = {
    {';', VK_OEM_1},      {'=', VK_OEM_PLUS},   {'+', VK_OEM_PLUS}, {',', VK_OEM_COMMA},
    {'-', VK_OEM_MINUS},  {'.', VK_OEM_PERIOD}, {'/', VK_OEM_2},    {'`', VK_OEM_3},
    {'[', VK_OEM_4},      {'\\', VK_OEM_5},     {']', VK_OEM_6},    {'\'', VK_OEM_7},
};

// KP_0..KP_9 and F1..F24 are runs of keysyms, as are their virtual keys.
constexpr std::uint32_t kKeypad0 = 0xffb0, kKeypad9 = 0xffb9;
constexpr std::uint32_t kF1 = 0xffbe, kF24 = 0xffd5;

// The virtual key of each printable key of the main block on a US keyboard,
// by Linux key code.
constexpr std::array<unsigned, 87> kUsKeyByPlace = [] {
  std::array<unsigned, 87> keys{};
  // A row of keys whose virtual keys are their characters, from `first` on.
  auto row = [&keys](unsigned first, const char* characters) {
    for (unsigned i = 0; characters[i] != '\0'; ++i) {
      keys[first + i] = static_cast<unsigned char>(characters[i]);
    }
  };
  row(2, "1234567890");
  keys[12] = VK_OEM_MINUS;
  keys[13] = VK_OEM_PLUS;
  row(16, "QWERTYUIOP");
  keys[26] = VK_OEM_4;
  keys[27] = VK_OEM_6;
  row(30, "ASDFGHJKL");
  keys[39] = VK_OEM_1;
  keys[40] = VK_OEM_7;
  keys[41] = VK_OEM_3;
  keys[43] = VK_OEM_5;
  row(44, "ZXCVBNM");
  keys[51] = VK_OEM_COMMA;
  keys[52] = VK_OEM_PERIOD;
  keys[53] = VK_OEM_2;
  keys[57] = VK_SPACE;
  keys[86] = VK_OEM_102;
  return keys;
}();

struct ExtendedKey {
  std::uint32_t linuxKey;
  ScanCode scan;
};

// Keys outside the main block: most are the E0-prefixed twins of main-block
// keys. Pause sends its own sequence and is reported as 0x45 without the
// extended bit; the Korean keys send F1 and F2.
constexpr ExtendedKey kKeysAboveMainBlock[] = {
    {96, {0x1C, true}},    // KEY_KPENTER
    {97, {0x1D, true}},    // KEY_RIGHTCTRL
    {98, {0x35, true}},    // KEY_KPSLASH
    {99, {0x37, true}},    // KEY_SYSRQ (Print Screen)
    {100, {0x38, true}},   // KEY_RIGHTALT
    {102, {0x47, true}},   // KEY_HOME
    {103, {0x48, true}},   // KEY_UP
    {104, {0x49, true}},   // KEY_PAGEUP
    {105, {0x4B, true}},   // KEY_LEFT
    {106, {0x4D, true}},   // KEY_RIGHT
    {107, {0x4F, true}},   // KEY_END
    {108, {0x50, true}},   // KEY_DOWN
    {109, {0x51, true}},   // KEY_PAGEDOWN
    {110, {0x52, true}},   // KEY_INSERT
    {111, {0x53, true}},   // KEY_DELETE
    {119, {0x45, false}},  // KEY_PAUSE
    {122, {0xF2, false}},  // KEY_HANGEUL
    {123, {0xF1, false}},  // KEY_HANJA
    {125, {0x5B, true}},   // KEY_LEFTMETA
    {126, {0x5C, true}},   // KEY_RIGHTMETA
    {127, {0x5D, true}},   // KEY_COMPOSE (the menu key)
    {113, {0x20, true}},   // KEY_MUTE
    {114, {0x2E, true}},   // KEY_VOLUMEDOWN
    {115, {0x30, true}},   // KEY_VOLUMEUP
    {116, {0x5E, true}},   // KEY_POWER
    {128, {0x68, true}},   // KEY_STOP (the browser's)
    {140, {0x21, true}},   // KEY_CALC
    {142, {0x5F, true}},   // KEY_SLEEP
    {143, {0x63, true}},   // KEY_WAKEUP
    {155, {0x6C, true}},   // KEY_MAIL
    {156, {0x66, true}},   // KEY_BOOKMARKS
    {157, {0x6B, true}},   // KEY_COMPUTER
    {158, {0x6A, true}},   // KEY_BACK
    {159, {0x69, true}},   // KEY_FORWARD
    {163, {0x19, true}},   // KEY_NEXTSONG
    {164, {0x22, true}},   // KEY_PLAYPAUSE
    {165, {0x10, true}},   // KEY_PREVIOUSSONG
    {166, {0x24, true}},   // KEY_STOPCD
    {172, {0x32, true}},   // KEY_HOMEPAGE
    {173, {0x67, true}},   // KEY_REFRESH
    {194, {0x76, false}},  // KEY_F24
    {217, {0x65, true}},   // KEY_SEARCH
    {226, {0x6D, true}},   // KEY_MEDIA
};

// KEY_F13 to KEY_F23 send 0x64 to 0x6E.
constexpr std::uint32_t kLinuxF13 = 183, kLinuxF23 = 193;
constexpr unsigned kScanF13 = 0x64;

constexpr std::uint32_t kLinuxNumLock = 69;
constexpr std::uint32_t kLinuxLastMainBlockKey = 88;  // KEY_F12

}  // namespace

ScanCode ScanCodeOfLinuxKey(std::uint32_t linuxKey) {
  if (linuxKey == 0) return {};
  // Num Lock sits in the main block's numbering yet reports the extended bit.
  if (linuxKey <= kLinuxLastMainBlockKey) return {linuxKey, linuxKey == kLinuxNumLock};
  if (linuxKey >= kLinuxF13 && linuxKey <= kLinuxF23) {
    return {kScanF13 + (linuxKey - kLinuxF13), false};
  }
  for (const ExtendedKey& key : kKeysAboveMainBlock) {
    if (key.linuxKey == linuxKey) return key.scan;
  }
  return {};
}

WindowsKey TranslateKey(std::uint32_t keysym, std::uint32_t xKeycode,
                        std::uint32_t unshiftedKeysym) {
  const std::uint32_t linuxKey = xKeycode >= kXKeycodeOffset ? xKeycode - kXKeycodeOffset : 0;
  WindowsKey key;
  key.scan = ScanCodeOfLinuxKey(linuxKey);
  if (keysym == 0 && linuxKey == 0) return key;  // no key behind the event

  // The keypad's keysyms change with Num Lock, so these go by what the key
  // typed now.
  for (const KeysymKey& named : kNamedKeys) {
    if (named.keysym == keysym) {
      key.virtualKey = named.virtualKey;
      return key;
    }
  }
  if (keysym >= kKeypad0 && keysym <= kKeypad9) {
    key.virtualKey = VK_NUMPAD0 + (keysym - kKeypad0);
    return key;
  }
  if (keysym >= kF1 && keysym <= kF24) {
    key.virtualKey = VK_F1 + (keysym - kF1);
    return key;
  }

  // Printable keys go by what they type without modifiers, which does not
  // change while Shift or Caps Lock is held.
  const std::uint32_t layoutKeysym = unshiftedKeysym != 0 ? unshiftedKeysym : keysym;
  if (layoutKeysym >= 'a' && layoutKeysym <= 'z') {
    key.virtualKey = layoutKeysym - 'a' + 'A';
  } else if ((layoutKeysym >= 'A' && layoutKeysym <= 'Z') ||
             (layoutKeysym >= '0' && layoutKeysym <= '9') || layoutKeysym == ' ') {
    key.virtualKey = layoutKeysym;
  } else if (unshiftedKeysym != 0) {
    // A symbol typed with a modifier may be a digit key's (Shift+7 is '/'
    // on a German layout), so only the unshifted character names the key.
    for (const KeysymKey& symbol : kSymbolKeys) {
      if (symbol.keysym == unshiftedKeysym) key.virtualKey = symbol.virtualKey;
    }
  }
  if (key.virtualKey == 0 && linuxKey < kUsKeyByPlace.size()) {
    key.virtualKey = kUsKeyByPlace[linuxKey];
  }
  if (key.virtualKey == 0) key.virtualKey = kUnassignedVirtualKey;
  return key;
}

}  // namespace display::qt
