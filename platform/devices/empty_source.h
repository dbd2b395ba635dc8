// SPDX-License-Identifier: MIT
// A source without devices.
#pragma once

#include "platform/devices/device_source.h"

namespace devices {

class EmptySource final : public DeviceSource {
 public:
  std::vector<HidInterfaceInfo> Enumerate() override { return {}; }
  std::unique_ptr<HidConnection> Open(const std::string&, bool, OpenError* error) override {
    if (error) *error = OpenError::NotFound;
    return nullptr;
  }
  bool Wait(HidConnection&, bool, TimePoint deadline) override {
    SleepUntil(deadline);
    return false;
  }
  int EventFd() const override { return -1; }
  std::vector<DeviceEvent> TakeEvents() override { return {}; }
};

}  // namespace devices
