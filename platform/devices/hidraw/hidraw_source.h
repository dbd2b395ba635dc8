// SPDX-License-Identifier: MIT
// Real HID devices: libudev enumerates and watches the hidraw subsystem, I/O
// goes through /dev/hidrawN.
#pragma once

#include <memory>

#include "platform/devices/device_source.h"

namespace devices {

std::unique_ptr<DeviceSource> CreateHidrawSource();

}  // namespace devices
