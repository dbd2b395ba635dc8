// SPDX-License-Identifier: MIT
// The serial text of an open interface, as discovery, opening and the census
// compare it. Internal to the module.
#pragma once

#include "hid/hid_device.h"

// Reads the serial number (at most 40 UTF-16 units, terminator included) and
// converts it to the ANSI code page, cut to as many bytes as it has units.
// FALSE when the device's serial number cannot be read.
BOOL HidReadSerialText(HANDLE handle, char text[HID_SERIAL_TEXT_SIZE]);
