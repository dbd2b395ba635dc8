// SPDX-License-Identifier: MIT
#include "keys/key_code_map.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  int code;
  bool isModifier;
};

// Mixed-case names are what the preset texts use; blanks, prefixes and
// unsupported keys must match nothing.
const NameCase kNameCases[] = {
    {"CTRL", 0x01, true},
    {"Ctrl", 0x01, true},
    {"LCtrl", 0x01, true},
    {"RCTRL", 0x10, true},
    {"SHIFT", 0x02, true},
    {"LSHIFT", 0x02, true},
    {"RSHIFT", 0x20, true},
    {"alt", 0x04, true},
    {"WIN", 0x08, true},
    {"Command(WIN)", 0x08, true},
    {"Space", 0x2C, false},
    {"Enter", 0x28, false},
    {"esc", 0x29, false},
    {"F1", 0x3A, false},
    {"F10", 0x43, false},
    {"f12", 0x45, false},
    {"a", 0x04, false},
    {"Z", 0x1D, false},
    {"1", 0x1E, false},
    {"9", 0x26, false},
    {"0", 0x27, false},
    {"[", 0x2F, false},
    {"]", 0x30, false},
    {"", -1, false},
    {"+", -1, false},
    {" ", -1, false},
    {"10", -1, false},
    {"CTRL ", -1, false},
    {" A", -1, false},
    {"F13", -1, false},
    {"F", 0x09, false},
    {"LALT", -1, false},
    {"RWIN", -1, false},
    {"TAB", -1, false},
    {"error", -1, false},
    {"\xC4", -1, false},      // a lone byte of a multi-byte character
    {"\xC3\xA4", -1, false},  // a whole one, two bytes
};

TEST(KeyCatalogueTest, NameToCode) {
  const KeyCodeMap keyMap;
  for (const NameCase& c : kNameCases) {
    SCOPED_TRACE(testing::Message() << "name \"" << c.name << "\"");
    bool isModifier = !c.isModifier;  // the flag must be written, whatever it held
    EXPECT_EQ(keyMap.NameToCode(c.name, &isModifier), c.code);
    EXPECT_EQ(isModifier, c.isModifier);
  }
}

struct VirtualKeyCase {
  int virtualKey;
  const char* name;
};

const VirtualKeyCase kVirtualKeyCases[] = {
    {0x41, "A"},
    {0x5A, "Z"},
    {0x30, "0"},
    {0x39, "9"},
    {0x20, "SPACE"},
    {0x0D, "ENTER"},
    {0x11, "CTRL"},
    {0xA2, "LCTRL"},
    {0xA3, "RCTRL"},
    {0x10, "SHIFT"},
    {0xA0, "LSHIFT"},
    {0xA1, "RSHIFT"},
    {0x12, "ALT"},
    {0x70, "F1"},
    {0x7B, "F12"},
    {0x5B, "WIN"},
    {0xDB, "["},
    {0xDD, "]"},
    {0x61, "error"},   // letters arrive as upper-case codes only
    {0x1B, "error"},   // Escape: a catalogue name, but not one a key press gives
    {0x5C, "error"},   // right Windows key
    {0xA4, "error"},   // left Alt
    {0xA5, "error"},   // right Alt
    {0x7C, "error"},   // F13
    {0x09, "error"},   // Tab
    {0x25, "error"},   // left arrow
    {0x141, "error"},  // "A" in its low byte only
    {-1, "error"},
};

TEST(KeyCatalogueTest, VirtualKeyToName) {
  const KeyCodeMap keyMap;
  for (const VirtualKeyCase& c : kVirtualKeyCases) {
    SCOPED_TRACE(testing::Message() << "virtual key 0x" << std::hex << c.virtualKey);
    EXPECT_EQ(keyMap.VirtualKeyToName(c.virtualKey), c.name);
  }
}

// Captured text is parsed back with NameToCode, so every name a key press
// yields must be a catalogue name.
TEST(KeyCatalogueTest, EveryNamedKeyPressIsACatalogueName) {
  const KeyCodeMap keyMap;
  for (int virtualKey = 0; virtualKey <= 0xFF; ++virtualKey) {
    const CString name = keyMap.VirtualKeyToName(virtualKey);
    if (name == "error") continue;
    SCOPED_TRACE(testing::Message() << "name \"" << name.GetString() << "\"");
    bool isModifier = false;
    EXPECT_NE(keyMap.NameToCode(name, &isModifier), -1);
  }
}

}  // namespace
