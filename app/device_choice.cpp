// SPDX-License-Identifier: MIT
#include "app/device_choice.h"

#include <cstdlib>
#include <string_view>

#include "platform/devices/device_source.h"

void ChooseDeviceSource() {
  const char* setting = std::getenv("QUILLON_HID");
  if (setting == nullptr) return;
  constexpr std::string_view simulated = "sim:";
  std::string_view chosen = setting;
  if (chosen.substr(0, simulated.size()) != simulated) return;
  devices::InstallSource(devices::CreateSimSourceFromFile(std::string(chosen.substr(simulated.size()))));
}
