// SPDX-License-Identifier: MIT
// The description file of simulated devices (CreateSimSourceFromFile): a root
// element SimulatedDevices holding Device elements, each with Interface
// elements that may hold a Firmware element. res/sim/capture-key.xml is a
// sample that names every attribute.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/devices/sim/sim_source.h"

namespace devices {

struct SimFileDevice {
  SimDevice device;
  std::vector<SimHolder> holders;  // one for each interface
};

// The devices the file describes, in its order; nothing (and a line on
// stderr) when the file cannot be read or is not a valid description. A
// relative frame log path is taken from the file's folder.
std::optional<std::vector<SimFileDevice>> ReadSimFile(const std::string& path);

// The same for the file's text; `path` names it in messages, and its folder
// is where relative frame log paths start.
std::optional<std::vector<SimFileDevice>> ReadSimText(const std::string& text, const std::string& path);

}  // namespace devices
