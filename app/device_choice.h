// SPDX-License-Identifier: MIT
// Where the tool's devices come from: the real ones, or, for trying the tool
// without hardware, simulated devices described by a file, chosen with
// QUILLON_HID=sim:<file>.
#pragma once

// Before the device source is first used, and after the firmware models that
// the file may name are registered. Any other value of QUILLON_HID, or none,
// keeps the real devices.
void ChooseDeviceSource();
