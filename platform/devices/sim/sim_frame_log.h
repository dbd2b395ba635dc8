// SPDX-License-Identifier: MIT
// The frame log of a simulated interface: what the device received, in a file
// that another process can read while the device runs.
#pragma once

#include <string>

#include "platform/devices/sim_firmware.h"

namespace devices {

// Appends the report as one line: its bytes in two lower-case hexadecimal
// digits each, separated by spaces, report id first ("3f 0d 47 43 4b ...").
// The line goes in with one write, so that a reader never sees half of it. A
// log that cannot be written costs the device nothing but a line on stderr.
void AppendToFrameLog(const std::string& path, const SimReport& report);

}  // namespace devices
