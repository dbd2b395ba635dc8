#include "platform/devices/hidraw/hidraw_source.h"

#include "platform/devices/empty_source.h"

namespace devices {

std::unique_ptr<DeviceSource> CreateHidrawSource() { return std::make_unique<EmptySource>(); }

}  // namespace devices
