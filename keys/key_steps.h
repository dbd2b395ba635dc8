// SPDX-License-Identifier: MIT
// The records that a parsed key text fills: one step of keys pressed together,
// and the two-step and three-step values that the two device variants store.
// Plain values, returned by value and owned by the caller.
#pragma once

// One step of a key sequence. A step whose nameCount is 0 is absent and stays
// all zero.
struct KeyStep {
  int nameCount;            // names read from the step, unknown ones included: 0 to 3
  unsigned char modifiers;  // OR of the HID modifier bits that the step names
  unsigned char keys[3];    // usage ids in the order written; 0xFF for an unknown name, 0 when unused
};

struct TwoStepKey {
  KeyStep steps[2];
};

struct ThreeStepKey {
  KeyStep steps[3];
};
