// SPDX-License-Identifier: MIT
#include "platform/devices/sim_firmware.h"

#include <utility>

namespace devices {
namespace {

std::map<std::string, SimFirmwareFactory>& Registry() {
  static std::map<std::string, SimFirmwareFactory> registry;
  return registry;
}

}  // namespace

void RegisterSimFirmware(const std::string& name, SimFirmwareFactory factory) {
  Registry()[name] = std::move(factory);
}

bool IsSimFirmwareRegistered(const std::string& name) { return Registry().count(name) != 0; }

std::unique_ptr<SimFirmware> CreateSimFirmware(const std::string& name,
                                               const SimFirmwareSettings& settings,
                                               std::vector<std::string>* invalid) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second(settings, invalid);
}

}  // namespace devices
