// SPDX-License-Identifier: MIT
// The key catalogue: key names and their codes, key text parsed into step
// records, and device key reports turned back into key text.
//
// The class keeps no state, so any instance serves; each dialog that handles
// key text holds one.
#pragma once

#include "keys/key_steps.h"
#include "platform/afx/cstring.h"

class KeyCodeMap {
 public:
  KeyCodeMap() {}
  ~KeyCodeMap() {}

  // The usage id of a key name or the bit of a modifier name, in any case;
  // -1 for a name the catalogue lacks. *isModifier is always written.
  int NameToCode(CString name, bool* isModifier) const;
  // The upper-case name of a Windows virtual-key code, or "error".
  CString VirtualKeyToName(int virtualKey) const;

  // Key text such as "Enter->LCtrl+LShift+V" into the steps of a two-step or
  // three-step device. Every text yields a record.
  TwoStepKey ParseTwoStepKey(CString keyText) const;
  ThreeStepKey ParseThreeStepKey(CString keyText) const;

  // A received key frame (13 bytes for a two-step device, 14 for a three-step
  // one) back into key text. The caller passes a buffer of the whole frame.
  CString FormatTwoStepReport(const unsigned char* report) const;
  CString FormatThreeStepReport(const unsigned char* report) const;
};
