// SPDX-License-Identifier: MIT
// Simulated HID devices: for tests and for trying the program without hardware.
//
// A simulated device has an identity (vendor, product, version, serial number
// or none, or a failing serial query) and one or more interfaces; a device with
// more than one is a composite device, whose interface names carry "&mi_NN".
// Each interface has report lengths, a firmware that answers output reports,
// a reply latency, faults, and may be held by another process. Reports that
// the interface sends reach every handle open on it, each with its own queue
// (32 reports unless changed), as with the Windows HID driver.
//
// Tests drive it directly: plug and unplug devices (which queues arrival and
// removal notices), hold interfaces on behalf of another process, send input
// reports, look at what was written and at the firmware. Every delay runs on
// the clock of clock.h, so under the virtual clock it costs no real time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/device_source.h"
#include "platform/devices/sim_firmware.h"

namespace devices {

struct SimFaults {
  bool silent = false;        // the reports the firmware sends are lost
  bool garbled = false;       // every byte behind the report id of a sent report is inverted
  bool refuseWrites = false;  // no output report is ever taken: writes wait for ever
  // 0 to 255: besides the firmware's reports, the interface sends a report with
  // this id (and zeros behind it) every `foreignReportInterval`, without end.
  int foreignReportId = -1;
  Millis foreignReportInterval{10};

  bool operator==(const SimFaults&) const = default;
};

struct SimInterface {
  int number = 0;  // shown as "&mi_NN" in the names of a composite device's interfaces
  std::uint16_t inputReportLength = 64;  // report id included; 0: no input report
  std::uint16_t outputReportLength = 64;  // report id included; 0: no output report
  std::string firmware;                   // a registered name; empty: it never answers
  SimFirmwareSettings settings;
  Millis replyLatency{0};  // from the firmware sending a report to the report arriving
  Millis writeTime{0};     // how long the interface takes to accept an output report
  bool accessDenied = false;  // opening it is refused, as for a keyboard's interface
  SimFaults faults;
  std::string name;  // the interface name; empty: the Windows form made from the identity
  // A file to which each output report taken is appended as one line of
  // hexadecimal bytes, report id first, so that another process can see what
  // the device received; empty: none.
  std::string frameLog;

  bool operator==(const SimInterface&) const = default;
};

struct SimDevice {
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t versionNumber = 0x0100;
  SerialState serialState = SerialState::Present;
  std::u16string serial;  // empty: a device without a serial number
  std::vector<SimInterface> interfaces{SimInterface{}};

  bool operator==(const SimDevice&) const = default;
};

// Who else holds an interface.
enum class SimHolder { Nobody, SharedUse, ExclusiveUse };

class SimSource final : public DeviceSource {
 public:
  using DeviceId = int;

  SimSource();
  ~SimSource() override;

  // Plugs a device in: its interfaces come last in the enumeration order, and
  // an arrival notice is queued for each.
  DeviceId Plug(const SimDevice& device);
  // Unplugs it: a removal notice is queued for each interface, and its open
  // connections find the device gone.
  void Unplug(DeviceId device);
  std::vector<std::string> InterfaceNames(DeviceId device) const;

  // Another process takes or lets go of the interface.
  void HoldByAnotherProcess(const std::string& name, SimHolder holder);

  // The interface sends an input report of its own accord (after the reply
  // latency, like the firmware's reports, but regardless of its faults).
  void SendInputReport(const std::string& name, SimReport report);

  // Every output report the interface took, in order.
  std::vector<SimReport> OutputReports(const std::string& name) const;

  // The firmware that runs on the interface, or null.
  SimFirmware* Firmware(const std::string& name) const;

  std::vector<HidInterfaceInfo> Enumerate() override;
  std::unique_ptr<HidConnection> Open(const std::string& name, bool shareReadWrite,
                                      OpenError* error) override;
  bool Wait(HidConnection& connection, bool forWrite, TimePoint deadline) override;
  int EventFd() const override { return -1; }
  std::vector<DeviceEvent> TakeEvents() override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// The source of a description file, CreateSimSourceFromFile, is declared in
// device_source.h, for the programs that choose it.

}  // namespace devices
