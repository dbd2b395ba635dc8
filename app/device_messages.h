// SPDX-License-Identifier: MIT
// What the program says about its devices on standard error. The dialog shows
// only whether a device is connected; a listed device that the user may not
// open would look like no device at all, so that is told here, with the way to
// grant access. QUILLON_HID_DEBUG=1 traces every device open, report and notice.
#pragma once

// Before the device source is first used.
void InstallDeviceMessages();
