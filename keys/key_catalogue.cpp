// SPDX-License-Identifier: MIT
// The key vocabulary: names to device codes, and key presses to names.
#include "keys/key_code_map.h"
#include "platform/win/virtual_keys.h"

namespace {

struct CatalogueName {
  const char* name;
  int code;  // usage id of a key, or the modifier's bit in the HID modifier byte
  bool isModifier;
};

// Names of two or more characters, compared in this order. There is no name
// for Right Alt (0x40) or Right GUI (0x80).
const CatalogueName kCatalogueNames[] = {
    {"SPACE", 0x2C, false},
    {"ENTER", 0x28, false},
    {"CTRL", 0x01, true},
    {"LCTRL", 0x01, true},
    {"RCTRL", 0x10, true},
    {"SHIFT", 0x02, true},
    {"LSHIFT", 0x02, true},
    {"RSHIFT", 0x20, true},
    {"ALT", 0x04, true},
    {"F1", 0x3A, false},
    {"F2", 0x3B, false},
    {"F3", 0x3C, false},
    {"F4", 0x3D, false},
    {"F5", 0x3E, false},
    {"F6", 0x3F, false},
    {"F7", 0x40, false},
    {"F8", 0x41, false},
    {"F9", 0x42, false},
    {"F10", 0x43, false},
    {"F11", 0x44, false},
    {"F12", 0x45, false},
    {"WIN", 0x08, true},
    {"COMMAND(WIN)", 0x08, true},
    {"ESC", 0x29, false},
};

struct VirtualKeyName {
  int virtualKey;
  const char* name;
};

// Key presses other than letters and digits that have a name, compared in this
// order. Escape, right Windows and the left and right Alt keys are left out on
// purpose: a press of them captures as "error".
const VirtualKeyName kVirtualKeyNames[] = {
    {VK_SPACE, "SPACE"},
    {VK_RETURN, "ENTER"},
    {VK_CONTROL, "CTRL"},
    {VK_LCONTROL, "LCTRL"},
    {VK_RCONTROL, "RCTRL"},
    {VK_SHIFT, "SHIFT"},
    {VK_LSHIFT, "LSHIFT"},
    {VK_RSHIFT, "RSHIFT"},
    {VK_MENU, "ALT"},
    {VK_F1, "F1"},
    {VK_F2, "F2"},
    {VK_F3, "F3"},
    {VK_F4, "F4"},
    {VK_F5, "F5"},
    {VK_F6, "F6"},
    {VK_F7, "F7"},
    {VK_F8, "F8"},
    {VK_F9, "F9"},
    {VK_F10, "F10"},
    {VK_F11, "F11"},
    {VK_F12, "F12"},
    {VK_LWIN, "WIN"},
    {VK_OEM_4, "["},
    {VK_OEM_6, "]"},
};

// A one-character name: a letter, a digit or a bracket. Bytes from 0x80 on
// (a piece of a multi-byte character) name nothing.
int SingleCharacterCode(unsigned char c) {
  if (c == '[') return 0x2F;
  if (c == ']') return 0x30;
  if (c >= 'A' && c <= 'Z') return c - 0x3D;
  if (c == '0') return 0x27;
  if (c >= '1' && c <= '9') return c - 0x13;
  return -1;
}

}  // namespace

int KeyCodeMap::NameToCode(CString name, bool* isModifier) const {
  *isModifier = false;
  name.MakeUpper();

  if (name.GetLength() == 1) return SingleCharacterCode(static_cast<unsigned char>(name[0]));

  for (const CatalogueName& entry : kCatalogueNames) {
    if (name == entry.name) {
      *isModifier = entry.isModifier;
      return entry.code;
    }
  }
  return -1;
}

CString KeyCodeMap::VirtualKeyToName(int virtualKey) const {
  CString name("error");

  // The letter and digit keys' codes are their upper-case characters.
  if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
    return CString(static_cast<char>(virtualKey));
  }

  for (const VirtualKeyName& entry : kVirtualKeyNames) {
    if (virtualKey == entry.virtualKey) {
      name = entry.name;
      break;
    }
  }
  return name;
}
