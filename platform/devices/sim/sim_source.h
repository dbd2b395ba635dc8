// Simulated HID devices: for tests and for trying the program without hardware.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/device_source.h"

namespace devices {

// A source whose devices are described by an XML file (QUILLON_HID=sim:<file>).
// A file that cannot be read gives a source without devices.
std::unique_ptr<DeviceSource> CreateSimSourceFromFile(const std::string& path);

}  // namespace devices
