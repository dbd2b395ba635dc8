#include "platform/devices/sim/sim_source.h"

#include "platform/devices/empty_source.h"

namespace devices {

std::unique_ptr<DeviceSource> CreateSimSourceFromFile(const std::string&) {
  return std::make_unique<EmptySource>();
}

}  // namespace devices
