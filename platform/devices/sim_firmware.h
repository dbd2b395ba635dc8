// SPDX-License-Identifier: MIT
// The firmware of a simulated HID interface: a named behaviour that receives
// the output reports written to the interface and sends input reports back.
// Firmware models register by name, and a simulated interface names the one
// it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace devices {

using SimReport = std::vector<std::uint8_t>;  // report id first

// What a firmware can do on its interface.
class SimFirmwareHost {
 public:
  virtual ~SimFirmwareHost() = default;

  // Sends an input report. It reaches the open handles of the interface after
  // the interface's reply latency, unless a fault of the interface intervenes.
  virtual void SendInputReport(SimReport report) = 0;

  // The length of the interface's input reports, report id included.
  virtual std::uint16_t InputReportLength() const = 0;
};

class SimFirmware {
 public:
  virtual ~SimFirmware() = default;
  virtual void OnOutputReport(const SimReport& report, SimFirmwareHost& host) = 0;
};

// Settings by name, as the description file gives them.
using SimFirmwareSettings = std::map<std::string, std::string>;

// Makes a firmware from its settings; null when a setting is not valid, and
// then the names of those that are not are added to `invalid`, if given.
using SimFirmwareFactory = std::function<std::unique_ptr<SimFirmware>(
    const SimFirmwareSettings& settings, std::vector<std::string>* invalid)>;

// A second registration of a name replaces the first.
void RegisterSimFirmware(const std::string& name, SimFirmwareFactory factory);
bool IsSimFirmwareRegistered(const std::string& name);

// Null when the name is not registered or a setting is not valid (named in
// `invalid`, if given).
std::unique_ptr<SimFirmware> CreateSimFirmware(const std::string& name,
                                               const SimFirmwareSettings& settings,
                                               std::vector<std::string>* invalid = nullptr);

}  // namespace devices
