// SPDX-License-Identifier: MIT
#include "platform/display/qt/key_translation.h"

#include <gtest/gtest.h>

#include "platform/win/winuser.h"

namespace display::qt {
namespace {

struct KeyCase {
  const char* key;
  std::uint32_t keysym;
  std::uint32_t xKeycode;  // Linux key code + 8, as an X server with evdev numbers them
  WindowsKey expected;
};

const KeyCase kKeys[] = {
    // Letters and digits by the layout; the number row's symbols by place.
    {"a", 0x61, 38, {'A', {0x1E, false}}},
    {"Shift+a", 0x41, 38, {'A', {0x1E, false}}},
    {"AZERTY a (US Q key)", 0x61, 24, {'A', {0x10, false}}},
    {"1", 0x31, 10, {'1', {0x02, false}}},
    {"Shift+1", 0x21, 10, {'1', {0x02, false}}},
    {"German Shift+8 '('", 0x28, 17, {'8', {0x09, false}}},
    {"0", 0x30, 19, {'0', {0x0B, false}}},
    {"space", 0x20, 65, {VK_SPACE, {0x39, false}}},
    // Symbol keys, dead keys and other scripts by place on a US keyboard.
    {"[", 0x5B, 34, {VK_OEM_4, {0x1A, false}}},
    {"Shift+[", 0x7B, 34, {VK_OEM_4, {0x1A, false}}},
    {"]", 0x5D, 35, {VK_OEM_6, {0x1B, false}}},
    {"-", 0x2D, 20, {VK_OEM_MINUS, {0x0C, false}}},
    {"=", 0x3D, 21, {VK_OEM_PLUS, {0x0D, false}}},
    {";", 0x3B, 47, {VK_OEM_1, {0x27, false}}},
    {"'", 0x27, 48, {VK_OEM_7, {0x28, false}}},
    {"`", 0x60, 49, {VK_OEM_3, {0x29, false}}},
    {"\\", 0x5C, 51, {VK_OEM_5, {0x2B, false}}},
    {",", 0x2C, 59, {VK_OEM_COMMA, {0x33, false}}},
    {".", 0x2E, 60, {VK_OEM_PERIOD, {0x34, false}}},
    {"/", 0x2F, 61, {VK_OEM_2, {0x35, false}}},
    {"102nd key <", 0x3C, 94, {VK_OEM_102, {0x56, false}}},
    {"German u-umlaut", 0xFC, 34, {VK_OEM_4, {0x1A, false}}},
    {"dead acute", 0xFE51, 48, {VK_OEM_7, {0x28, false}}},
    {"Cyrillic ef", 0x6C6, 38, {'A', {0x1E, false}}},
    // Modifiers: one virtual key per kind; the sides differ in scan code or
    // the extended bit.
    {"Shift_L", 0xFFE1, 50, {VK_SHIFT, {0x2A, false}}},
    {"Shift_R", 0xFFE2, 62, {VK_SHIFT, {0x36, false}}},
    {"Control_L", 0xFFE3, 37, {VK_CONTROL, {0x1D, false}}},
    {"Control_R", 0xFFE4, 105, {VK_CONTROL, {0x1D, true}}},
    {"Alt_L", 0xFFE9, 64, {VK_MENU, {0x38, false}}},
    {"Alt_R", 0xFFEA, 108, {VK_MENU, {0x38, true}}},
    {"Meta_L (Shift+Alt)", 0xFFE7, 64, {VK_MENU, {0x38, false}}},
    {"AltGr", 0xFE03, 108, {VK_MENU, {0x38, true}}},
    {"Super_L", 0xFFEB, 133, {VK_LWIN, {0x5B, true}}},
    {"Super_R", 0xFFEC, 134, {VK_RWIN, {0x5C, true}}},
    {"Menu", 0xFF67, 135, {VK_APPS, {0x5D, true}}},
    {"Caps_Lock", 0xFFE5, 66, {VK_CAPITAL, {0x3A, false}}},
    // Function and editing keys.
    {"Escape", 0xFF1B, 9, {VK_ESCAPE, {0x01, false}}},
    {"Tab", 0xFF09, 23, {VK_TAB, {0x0F, false}}},
    {"Shift+Tab", 0xFE20, 23, {VK_TAB, {0x0F, false}}},
    {"BackSpace", 0xFF08, 22, {VK_BACK, {0x0E, false}}},
    {"Return", 0xFF0D, 36, {VK_RETURN, {0x1C, false}}},
    {"F1", 0xFFBE, 67, {VK_F1, {0x3B, false}}},
    {"F10", 0xFFC7, 76, {VK_F10, {0x44, false}}},
    {"F12", 0xFFC9, 96, {VK_F12, {0x58, false}}},
    {"Left", 0xFF51, 113, {VK_LEFT, {0x4B, true}}},
    {"Up", 0xFF52, 111, {VK_UP, {0x48, true}}},
    {"Home", 0xFF50, 110, {VK_HOME, {0x47, true}}},
    {"Prior", 0xFF55, 112, {VK_PRIOR, {0x49, true}}},
    {"Insert", 0xFF63, 118, {VK_INSERT, {0x52, true}}},
    {"Delete", 0xFFFF, 119, {VK_DELETE, {0x53, true}}},
    {"Print", 0xFF61, 107, {VK_SNAPSHOT, {0x37, true}}},
    {"Pause", 0xFF13, 127, {VK_PAUSE, {0x45, false}}},
    {"Num_Lock", 0xFF7F, 77, {VK_NUMLOCK, {0x45, true}}},
    {"Scroll_Lock", 0xFF14, 78, {VK_SCROLL, {0x46, false}}},
    // The keypad: digits with Num Lock, the editing keys without (not
    // extended, unlike their twins), Enter and / extended.
    {"KP_4", 0xFFB4, 83, {VK_NUMPAD4, {0x4B, false}}},
    {"KP_0", 0xFFB0, 90, {VK_NUMPAD0, {0x52, false}}},
    {"KP_Left", 0xFF96, 83, {VK_LEFT, {0x4B, false}}},
    {"KP_Begin", 0xFF9D, 84, {VK_CLEAR, {0x4C, false}}},
    {"KP_Delete", 0xFF9F, 91, {VK_DELETE, {0x53, false}}},
    {"KP_Decimal", 0xFFAE, 91, {VK_DECIMAL, {0x53, false}}},
    {"KP_Enter", 0xFF8D, 104, {VK_RETURN, {0x1C, true}}},
    {"KP_Divide", 0xFFAF, 106, {VK_DIVIDE, {0x35, true}}},
    {"KP_Multiply", 0xFFAA, 63, {VK_MULTIPLY, {0x37, false}}},
    {"KP_Subtract", 0xFFAD, 82, {VK_SUBTRACT, {0x4A, false}}},
    {"KP_Add", 0xFFAB, 86, {VK_ADD, {0x4E, false}}},
    // The Korean keyboard's language keys.
    {"Hangul", 0xFF31, 130, {VK_HANGUL, {0xF2, false}}},
    {"Hangul_Hanja", 0xFF34, 131, {VK_HANJA, {0xF1, false}}},
    // Browser, volume, media and launch keys, with the E0 scan codes of a PC
    // keyboard's multimedia keys.
    {"XF86AudioMute", 0x1008FF12, 121, {VK_VOLUME_MUTE, {0x20, true}}},
    {"XF86AudioLowerVolume", 0x1008FF11, 122, {VK_VOLUME_DOWN, {0x2E, true}}},
    {"XF86AudioPlay", 0x1008FF14, 172, {VK_MEDIA_PLAY_PAUSE, {0x22, true}}},
    {"XF86AudioPause (Shift+Play)", 0x1008FF31, 172, {VK_MEDIA_PLAY_PAUSE, {0x22, true}}},
    {"XF86AudioNext", 0x1008FF17, 171, {VK_MEDIA_NEXT_TRACK, {0x19, true}}},
    {"XF86Back", 0x1008FF26, 166, {VK_BROWSER_BACK, {0x6A, true}}},
    {"XF86Reload", 0x1008FF73, 181, {VK_BROWSER_REFRESH, {0x67, true}}},
    {"XF86HomePage", 0x1008FF18, 180, {VK_BROWSER_HOME, {0x32, true}}},
    {"XF86Mail", 0x1008FF19, 163, {VK_LAUNCH_MAIL, {0x6C, true}}},
    {"XF86MyComputer", 0x1008FF33, 165, {VK_LAUNCH_APP1, {0x6B, true}}},
    {"XF86Calculator", 0x1008FF1D, 148, {VK_LAUNCH_APP2, {0x21, true}}},
    {"F13", 0xFFCA, 191, {VK_F13, {0x64, false}}},
    {"F24", 0xFFD5, 202, {VK_F24, {0x76, false}}},
    // Keys Windows has no virtual key for still are keys, with their scan
    // code where a PC keyboard has one; an event without a key is none.
    {"XF86PowerOff", 0x1008FF2A, 124, {kUnassignedVirtualKey, {0x5E, true}}},
    {"XF86WWW", 0x1008FF2E, 158, {kUnassignedVirtualKey, {0, false}}},
    {"Muhenkan on a keycode past the table", 0xFF22, 255, {kUnassignedVirtualKey, {0, false}}},
    {"no keysym, unknown key", 0, 250, {kUnassignedVirtualKey, {0, false}}},
    {"no keysym, no keycode", 0, 0, {0, {0, false}}},
    {"no keysym, letter key", 0, 38, {'A', {0x1E, false}}},
};

TEST(KeyTranslationTest, KeysymAndKeycodeToWindowsKey) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(c.key);
    WindowsKey key = TranslateKey(c.keysym, c.xKeycode);
    EXPECT_EQ(key.virtualKey, c.expected.virtualKey);
    EXPECT_EQ(key.scan.code, c.expected.scan.code);
    EXPECT_EQ(key.scan.extended, c.expected.scan.extended);
  }
}

// The same physical keys under two layouts, each with the keysym the key
// types now and the one it types unshifted: the virtual key follows what the
// layout puts on the key, the scan code stays with the key.
struct LayoutCase {
  const char* key;
  std::uint32_t keysym;
  std::uint32_t unshifted;
  std::uint32_t xKeycode;
  unsigned virtualKey;
};

const LayoutCase kLayoutKeys[] = {
    // US.
    {"us [", '[', '[', 34, VK_OEM_4},
    {"us Shift+[ {", '{', '[', 34, VK_OEM_4},
    {"us /", '/', '/', 61, VK_OEM_2},
    {"us -", '-', '-', 20, VK_OEM_MINUS},
    {"us q", 'q', 'q', 24, 'Q'},
    {"us Shift+1 !", '!', '1', 10, '1'},
    // Dvorak: the symbols move, and their virtual keys with them.
    {"dvorak [ (US - key)", '[', '[', 20, VK_OEM_4},
    {"dvorak Shift+[ { (US - key)", '{', '[', 20, VK_OEM_4},
    {"dvorak / (US [ key)", '/', '/', 34, VK_OEM_2},
    {"dvorak - (US ' key)", '-', '-', 48, VK_OEM_MINUS},
    {"dvorak ' (US q key)", '\'', '\'', 24, VK_OEM_7},
    {"dvorak Shift+' \" (US q key)", '"', '\'', 24, VK_OEM_7},
    {"dvorak s (US ; key)", 's', 's', 47, 'S'},
    {"dvorak Shift+1 !", '!', '1', 10, '1'},
    // German: a digit's shifted symbol stays the digit, '+' is VK_OEM_PLUS,
    // and a key with no US symbol goes by its place.
    {"de Shift+7 /", '/', '7', 16, '7'},
    {"de +", '+', '+', 35, VK_OEM_PLUS},
    {"de u-umlaut", 0xFC, 0xFC, 34, VK_OEM_4},
    {"de y (US z key)", 'y', 'y', 52, 'Y'},
};

TEST(KeyTranslationTest, SymbolKeysFollowTheLayout) {
  for (const LayoutCase& c : kLayoutKeys) {
    SCOPED_TRACE(c.key);
    WindowsKey key = TranslateKey(c.keysym, c.xKeycode, c.unshifted);
    EXPECT_EQ(key.virtualKey, c.virtualKey);
    EXPECT_EQ(key.scan, TranslateKey(0, c.xKeycode).scan);
  }
}

}  // namespace
}  // namespace display::qt
