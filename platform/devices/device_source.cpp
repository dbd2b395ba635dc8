// SPDX-License-Identifier: MIT
#include "platform/devices/device_source.h"

#include <cstdio>
#include <utility>

#include "platform/devices/hidraw/hidraw_source.h"

namespace devices {
namespace {

std::unique_ptr<DeviceSource>& Installed() {
  static std::unique_ptr<DeviceSource> source;
  return source;
}

}  // namespace

std::string MakeInterfaceName(std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                              const std::string& instance) {
  char id[32];
  std::snprintf(id, sizeof id, "vid_%04x&pid_%04x", vendorId, productId);
  std::string name = "\\\\?\\hid#";
  name += id;
  if (interfaceNumber >= 0) {
    char mi[16];
    std::snprintf(mi, sizeof mi, "&mi_%02d", interfaceNumber % 100);
    name += mi;
  }
  name += "#";
  name += instance;
  name += "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  return name;
}

DeviceSource& CurrentSource() {
  std::unique_ptr<DeviceSource>& source = Installed();
  if (!source) source = CreateHidrawSource();
  return *source;
}

void InstallSource(std::unique_ptr<DeviceSource> source) { Installed() = std::move(source); }

}  // namespace devices
