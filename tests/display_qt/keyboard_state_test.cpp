// SPDX-License-Identifier: MIT
#include "platform/display/qt/keyboard_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace display::qt {
namespace {

// X keys as the X server's evdev keymap has them: keysym and keycode.
struct XKey {
  std::uint32_t keysym;
  std::uint32_t keycode;
};
constexpr XKey kA{0x61, 38};
constexpr XKey kF4{0xFFC1, 70};
constexpr XKey kF10{0xFFC7, 76};
constexpr XKey kShiftL{0xFFE1, 50};
constexpr XKey kShiftR{0xFFE2, 62};
constexpr XKey kCtrlL{0xFFE3, 37};
constexpr XKey kCtrlR{0xFFE4, 105};
constexpr XKey kAltL{0xFFE9, 64};
constexpr XKey kAltR{0xFFEA, 108};
constexpr XKey kKeypad7{0xFFB7, 79};
constexpr XKey kKeypadHome{0xFF95, 79};
constexpr XKey kMute{0x1008FF12, 121};
constexpr XKey kUnnamed{0, 250};  // a keycode the keyboard map gives no keysym
constexpr XKey kNoKey{0, 0};

enum class Kind { Press, Release, RepeatPress, RepeatRelease, Reset };

struct Step {
  Kind kind;
  XKey key;
};

struct Expected {
  UINT message;
  WPARAM virtualKey;
  DWORD keyData;
};

struct Scenario {
  const char* name;
  std::vector<Step> steps;
  std::vector<Expected> messages;
};

const Scenario kScenarios[] = {
    {"a key pressed and released",
     {{Kind::Press, kA}, {Kind::Release, kA}},
     {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_KEYUP, 'A', 0xC01E0001}}},
    {"a held key repeats as key-downs with the previous-state bit, without key-ups",
     {{Kind::Press, kA}, {Kind::RepeatRelease, kA}, {Kind::RepeatPress, kA}, {Kind::Release, kA}},
     {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_KEYDOWN, 'A', 0x401E0001}, {WM_KEYUP, 'A', 0xC01E0001}}},
    {"a held modifier repeats too",
     {{Kind::Press, kCtrlL}, {Kind::Press, kCtrlL}, {Kind::Press, kA}},
     {{WM_KEYDOWN, VK_CONTROL, 0x001D0001},
      {WM_KEYDOWN, VK_CONTROL, 0x401D0001},
      {WM_KEYDOWN, 'A', 0x001E0001}}},
    {"left and right modifiers: one virtual key each, told apart by scan code and extended bit",
     {{Kind::Press, kShiftL}, {Kind::Press, kShiftR}, {Kind::Press, kCtrlL}, {Kind::Press, kCtrlR}},
     {{WM_KEYDOWN, VK_SHIFT, 0x002A0001},
      {WM_KEYDOWN, VK_SHIFT, 0x00360001},
      {WM_KEYDOWN, VK_CONTROL, 0x001D0001},
      {WM_KEYDOWN, VK_CONTROL, 0x011D0001}}},
    {"keys pressed with Alt held are system keys with the Alt bit; Alt released after them is not",
     {{Kind::Press, kAltL}, {Kind::Press, kA}, {Kind::Release, kA}, {Kind::Release, kAltL}},
     {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
      {WM_SYSKEYDOWN, 'A', 0x201E0001},
      {WM_SYSKEYUP, 'A', 0xE01E0001},
      {WM_KEYUP, VK_MENU, 0xC0380001}}},
    {"Alt pressed and released alone is released as a system key",
     {{Kind::Press, kAltR}, {Kind::Release, kAltR}},
     {{WM_SYSKEYDOWN, VK_MENU, 0x21380001}, {WM_SYSKEYUP, VK_MENU, 0xC1380001}}},
    {"Alt+F4 is keys like any other",
     {{Kind::Press, kAltL}, {Kind::Press, kF4}},
     {{WM_SYSKEYDOWN, VK_MENU, 0x20380001}, {WM_SYSKEYDOWN, VK_F4, 0x203E0001}}},
    {"with Ctrl held, Alt makes no system keys but still sets the Alt bit",
     {{Kind::Press, kCtrlL}, {Kind::Press, kAltL}, {Kind::Press, kA}, {Kind::Release, kAltL}},
     {{WM_KEYDOWN, VK_CONTROL, 0x001D0001},
      {WM_KEYDOWN, VK_MENU, 0x20380001},
      {WM_KEYDOWN, 'A', 0x201E0001},
      {WM_KEYUP, VK_MENU, 0xC0380001}}},
    {"F10 is a system key without Alt",
     {{Kind::Press, kF10}, {Kind::Release, kF10}},
     {{WM_SYSKEYDOWN, VK_F10, 0x00440001}, {WM_SYSKEYUP, VK_F10, 0xC0440001}}},
    {"a release reports the virtual key of its press, whatever Num Lock did meanwhile",
     {{Kind::Press, kKeypad7}, {Kind::Release, kKeypadHome}},
     {{WM_KEYDOWN, VK_NUMPAD7, 0x00470001}, {WM_KEYUP, VK_NUMPAD7, 0xC0470001}}},
    {"a release of a key pressed before the window had the keyboard",
     {{Kind::Release, kA}},
     {{WM_KEYUP, 'A', 0xC01E0001}}},
    {"after a reset a held key's next press is a first press",
     {{Kind::Press, kA}, {Kind::Reset, kA}, {Kind::Press, kA}},
     {{WM_KEYDOWN, 'A', 0x001E0001}, {WM_KEYDOWN, 'A', 0x001E0001}}},
    {"a media key is a key like any other",
     {{Kind::Press, kMute}, {Kind::Release, kMute}},
     {{WM_KEYDOWN, VK_VOLUME_MUTE, 0x01200001}, {WM_KEYUP, VK_VOLUME_MUTE, 0xC1200001}}},
    {"a key without a name still goes down and up, and counts as held",
     {{Kind::Press, kUnnamed}, {Kind::Press, kUnnamed}, {Kind::Release, kUnnamed}},
     {{WM_KEYDOWN, kUnassignedVirtualKey, 0x00000001},
      {WM_KEYDOWN, kUnassignedVirtualKey, 0x40000001},
      {WM_KEYUP, kUnassignedVirtualKey, 0xC0000001}}},
    {"an event without a key gives nothing", {{Kind::Press, kNoKey}, {Kind::Release, kNoKey}}, {}},
};

TEST(KeyboardStateTest, KeyEventsToKeyMessages) {
  for (const Scenario& scenario : kScenarios) {
    SCOPED_TRACE(scenario.name);
    KeyboardState keyboard;
    std::vector<KeyMessage> messages;
    for (const Step& step : scenario.steps) {
      std::optional<KeyMessage> message;
      switch (step.kind) {
        case Kind::Press: message = keyboard.Press(step.key.keysym, step.key.keycode, false); break;
        case Kind::RepeatPress:
          message = keyboard.Press(step.key.keysym, step.key.keycode, true);
          break;
        case Kind::Release:
          message = keyboard.Release(step.key.keysym, step.key.keycode, false);
          break;
        case Kind::RepeatRelease:
          message = keyboard.Release(step.key.keysym, step.key.keycode, true);
          break;
        case Kind::Reset: keyboard.Reset(); break;
      }
      if (message) messages.push_back(*message);
    }
    ASSERT_EQ(messages.size(), scenario.messages.size());
    for (std::size_t i = 0; i < messages.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "message " << i);
      EXPECT_EQ(messages[i].message, scenario.messages[i].message);
      EXPECT_EQ(messages[i].virtualKey, scenario.messages[i].virtualKey);
      EXPECT_EQ(static_cast<DWORD>(messages[i].keyData), scenario.messages[i].keyData)
          << std::hex << static_cast<DWORD>(messages[i].keyData);
    }
  }
}

}  // namespace
}  // namespace display::qt
