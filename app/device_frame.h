// SPDX-License-Identifier: MIT
// The device's command frames and the two frame variants (KeyMode) that the
// capture key speaks.
//
// A frame is L bytes: a three-letter command, an item byte, the payload
// (zeros where nothing is given) and, in the last byte, the 8-bit sum of all
// bytes before it. L is 13 for a two-step device and 14 for a three-step one.
#pragma once

#include "platform/win/windef.h"

// The variant the connected device speaks, held in CQuillonDlg::m_nProtocol.
// Any value other than KEY_MODE_TWO_STEP and KEY_MODE_THREE_STEP means no
// KeyMode: nothing is sent that depends on it.
enum KeyMode {
  KEY_MODE_NONE = 0,  // no identification has been answered yet
  KEY_MODE_TWO_STEP = 1,
  KEY_MODE_THREE_STEP = 2,
};

// Byte positions in a DeviceFrame; the checksum is the last byte.
enum { FRAME_ITEM = 3, FRAME_PAYLOAD = 4 };
// The longer of the two frame lengths, for buffers that serve both variants.
enum { FRAME_MAX_LENGTH = 14 };

inline constexpr char FRAME_COMMAND_SET[] = "SCK";
inline constexpr char FRAME_COMMAND_GET[] = "GCK";
// The key delay's item, the same in both variants.
inline constexpr BYTE FRAME_ITEM_KEY_DELAY = 0x02;

// The key delays that are ever sent, in milliseconds.
enum { KEY_DELAY_MIN_MS = 500, KEY_DELAY_MAX_MS = 5000 };

// What a KeyMode means for the frames: their length, the item under which the
// device keeps its key, and the key payload, which is `steps` times a
// modifier byte followed by `keysPerStep` usage ids, from FRAME_PAYLOAD on.
struct KeyModeFrames {
  int keyMode;
  int length;
  BYTE keyItem;
  int steps;
  int keysPerStep;
};

inline constexpr KeyModeFrames kKeyModeFrames[] = {
    {KEY_MODE_TWO_STEP, 13, 0x01, 2, 3},
    {KEY_MODE_THREE_STEP, 14, 0x00, 3, 2},
};

// The row of kKeyModeFrames for `keyMode`, or nullptr for no KeyMode.
inline const KeyModeFrames* FindKeyModeFrames(int keyMode) {
  for (const KeyModeFrames& frames : kKeyModeFrames) {
    if (frames.keyMode == keyMode) return &frames;
  }
  return nullptr;
}
