// SPDX-License-Identifier: MIT
// Where HID interfaces come from.
//
// One small interface with two implementations: `hidraw` (real devices through
// libudev and /dev/hidraw*) and `sim` (simulated devices for tests and for
// trying a program without hardware). The Windows-shaped calls of
// platform/win (SetupDi*, HidD_*, CreateFileA, ReadFile, WriteFile, the waits,
// RegisterDeviceNotificationA) are built on it, and a program reaches its
// devices through them. Of this layer, a program's start-up only chooses the
// source (CurrentSource, below) and how the layer speaks (device_log.h), and a
// model of a device's firmware plugs into simulated interfaces
// (sim_firmware.h). The implementations live in hidraw/ and sim/, this
// layer's inside, which other layers do not include.
//
// Interface names have the Windows form, lower case, so that character
// positions hold:
//   \\?\hid#vid_1a2b&pid_3c4d&mi_01#<instance>#{4d1e55b2-f16f-11cf-88cb-001111000030}
// with the identifier at indices 8 to 24, "&mi_NN" only for an interface of a
// composite device, and <instance> stable and unique per interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/clock.h"

namespace devices {

// Builds the Windows-form interface name. `interfaceNumber` < 0 leaves out
// "&mi_NN" (the interface of a device with only one interface).
std::string MakeInterfaceName(std::uint16_t vendorId, std::uint16_t productId, int interfaceNumber,
                              const std::string& instance);

enum class SerialState {
  Present,  // the query succeeds with `serial` (which may be empty)
  Failing,  // the query fails
};

// One present HID interface, as enumeration sees it.
struct HidInterfaceInfo {
  std::string name;  // Windows-form interface name (see above)
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t versionNumber = 0;
  SerialState serialState = SerialState::Present;
  std::u16string serial;  // UTF-16, as the HID serial number string comes
  // Report byte lengths as the Windows capabilities give them: the largest
  // report of each kind, report id byte included; 0 when there is none.
  std::uint16_t inputReportLength = 0;
  std::uint16_t outputReportLength = 0;
};

enum class OpenError {
  None,
  NotFound,          // no such interface (unplugged)
  SharingViolation,  // share modes conflict with another holder
  AccessDenied,      // no permission on the node
  Other,
};

enum class IoStatus {
  Done,        // one whole report moved
  WouldBlock,  // nothing to read yet / the device cannot take a report now
  Gone,        // the device went away; every later call says so too
  Error,       // any other failure
};

// An open interface. Calls never block; waiting is the source's job (Wait).
class HidConnection {
 public:
  virtual ~HidConnection() = default;

  virtual const HidInterfaceInfo& Info() const = 0;

  // Takes the next input report, report id first, if one is waiting. A report
  // longer than `capacity` is cut to it. `*got` receives the bytes stored.
  virtual IoStatus ReadReport(std::uint8_t* buffer, std::size_t capacity, std::size_t* got) = 0;

  // Hands one output report (report id first) to the device. WouldBlock: the
  // device has not taken it yet; the caller asks again with the same report
  // until another answer comes, or gives it up with CancelWrite.
  virtual IoStatus WriteReport(const std::uint8_t* report, std::size_t length) = 0;

  // Gives up the report that WriteReport has not finished: it may still reach
  // the device, but its outcome belongs to no one, and the next WriteReport is
  // a new report.
  virtual void CancelWrite() {}

  // Drops the input reports that wait in the driver's queue.
  virtual bool FlushInput() = 0;

  // Sets the number of input reports the driver queues; false if refused.
  virtual bool SetInputBufferCount(std::uint32_t count) = 0;

  // Whether a report is waiting (true also when the device is gone, so that a
  // read can find that out at once).
  virtual bool Readable() = 0;
  // Whether a report can be written now (true also when the device is gone).
  virtual bool Writable() = 0;

  // File descriptor that polls readable (POLLIN) when the connection may have
  // become ready in that direction, on the monotonic clock; -1: none.
  virtual int PollFd(bool forWrite) const {
    (void)forWrite;
    return -1;
  }
};

enum class DeviceEventKind { Arrival, Removal };

struct DeviceEvent {
  DeviceEventKind kind;
  std::string name;  // Windows-form interface name
};

class DeviceSource {
 public:
  virtual ~DeviceSource() = default;

  // The present HID interfaces in enumeration order (stable while nothing is
  // plugged or unplugged).
  virtual std::vector<HidInterfaceInfo> Enumerate() = 0;

  // Opens an interface for reading and writing. `shareReadWrite` false asks for
  // exclusive use: it fails with SharingViolation while anyone else holds the
  // interface; a shared open fails while someone holds it exclusively.
  virtual std::unique_ptr<HidConnection> Open(const std::string& name, bool shareReadWrite,
                                              OpenError* error) = 0;

  // Blocks until `connection` is readable (or writable, with `forWrite`), or
  // the deadline passes; runs scheduled clock events meanwhile. True when the
  // connection became ready.
  virtual bool Wait(HidConnection& connection, bool forWrite, TimePoint deadline) = 0;

  // Arrival and removal notices. The message loop polls EventFd() (-1 when the
  // source has none and events only arise on this thread) and then collects
  // what happened since the last call.
  virtual int EventFd() const = 0;
  virtual std::vector<DeviceEvent> TakeEvents() = 0;
};

// The source that platform/win uses: the one installed last, or else the real
// devices (hidraw), from the first use on. A program that offers simulated
// devices installs them at start-up, before the first use; tests install
// their own.
DeviceSource& CurrentSource();
void InstallSource(std::unique_ptr<DeviceSource> source);

// A source whose devices are described by an XML file, present from the
// start; a file that cannot be read gives a source without devices. The
// format is shown by res/sim/capture-key.xml.
//
// The file is watched, so that another process can plug and unplug devices by
// rewriting it: when the file has been written or replaced, the next
// TakeEvents reads it again. A device is the same device for as long as its
// description stays the same (who else holds its interfaces aside, which
// changes in place); a device whose description is gone or changed is
// unplugged, and one that is new or changed is plugged in, removals first.
// Identical descriptions are matched in the file's order. A file that cannot
// be read or is not a valid description changes nothing. EventFd() becomes
// readable when the file changes.
std::unique_ptr<DeviceSource> CreateSimSourceFromFile(const std::string& path);

}  // namespace devices
