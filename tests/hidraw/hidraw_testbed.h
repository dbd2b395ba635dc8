// SPDX-License-Identifier: MIT
// Mock USB HID devices for tests of the hidraw source, on umockdev.
//
// A Testbed builds, inside the test process, the sysfs tree and /dev nodes that
// the kernel would show for plugged USB HID devices: a USB device, one
// usb_interface per HID interface, the HID device with HID_ID, HID_UNIQ and its
// report descriptor, and the hidraw node. Each node's device end answers the
// reports written to it. The process must run under umockdev-wrapper.
#pragma once

#include <umockdev.h>

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace hidraw_test {

using Report = std::vector<std::uint8_t>;

// Whether this process runs under umockdev-wrapper (the preload library).
bool UnderUmockdev();

// Returns once thread `tid` of this process blocks in poll(), or false at
// `deadline`: a device can then go away while a read waits for it.
bool AwaitBlockedInPoll(pid_t tid, std::chrono::steady_clock::time_point deadline);

// A vendor-page report descriptor as small HID devices have it: one
// application collection, input and output reports of the given payload sizes
// with report id `reportId` (0: the descriptor declares no report ids).
std::vector<std::uint8_t> VendorDescriptor(std::uint8_t reportId = 0x3F, int inputBytes = 63, int outputBytes = 63);

// The boot keyboard of the USB HID class definition (appendix B.1): an 8-byte
// input report and a 1-byte LED output report; `reportId` 0: no report ids.
std::vector<std::uint8_t> BootKeyboardDescriptor(std::uint8_t reportId = 0);
// A boot mouse: three buttons, X and Y, a 3-byte input report.
std::vector<std::uint8_t> BootMouseDescriptor();

struct UsbDevice {
  std::uint16_t vendorId = 0x1A2B;
  std::uint16_t productId = 0x3C4D;
  std::uint16_t bcdDevice = 0x0100;
  std::string serial{};  // the USB serial string (UTF-8); empty: the device has none
  int interfaces = 1;  // HID interfaces, numbered from 0
  std::vector<std::uint8_t> descriptor = VendorDescriptor();  // of every interface
  // When not empty, one descriptor per interface in place of `descriptor`
  // (and their number is the number of interfaces).
  std::vector<std::vector<std::uint8_t>> interfaceDescriptors{};
};

// Root passes every permission check; while one of these lives, the calling
// thread lacks the two override capabilities and meets a node's mode like any
// user. active() is false where they cannot be dropped.
class WithoutPermissionOverride {
 public:
  WithoutPermissionOverride();
  ~WithoutPermissionOverride();
  WithoutPermissionOverride(const WithoutPermissionOverride&) = delete;
  WithoutPermissionOverride& operator=(const WithoutPermissionOverride&) = delete;
  bool active() const { return active_; }

 private:
  std::uint32_t saved_[6]{};  // two capability data records: effective, permitted, inheritable
  bool active_ = false;
};

// The device's end of one hidraw node.
class DeviceEnd {
 public:
  using Firmware = std::function<std::vector<Report>(const Report& received)>;

  // Replies to each report written to the node with whole input reports.
  void Answer(Firmware firmware);
  // Puts one input report in the node's queue.
  void Send(const Report& report);
  // The reports written to the node, in order.
  std::vector<Report> Received() const;

  // The device goes away: its node reads as hung up and writes fail with
  // ENODEV, as the kernel's do. Safe from any thread.
  void HangUp();

  // While held, the device does not take the reports written to it: a write
  // to the node does not return until ReleaseWrites (or HangUp), as with a
  // device that leaves its OUT transfers pending. Safe from any thread.
  void HoldWrites();
  void ReleaseWrites();
  // Whether a write waits in the device's hands now.
  bool WriteWaiting() const;

 private:
  friend class Testbed;
  // Takes one written report; returns what write() returns to the writer, or
  // -1 with `*error` set.
  long Take(const Report& report, int* error);

  mutable std::mutex mutex_;
  std::condition_variable released_;
  int deviceFd_ = -1;  // the other end of the node
  bool gone_ = false;
  bool holding_ = false;
  bool waiting_ = false;
  Firmware firmware_;
  std::vector<Report> received_;
};

class Testbed {
 public:
  Testbed();
  ~Testbed();
  Testbed(const Testbed&) = delete;
  Testbed& operator=(const Testbed&) = delete;

  // Plugs a device in; devices sit on successive ports, so that enumeration
  // lists them in the order they were plugged. Returns the device's number.
  int Plug(const UsbDevice& device);
  // Announces the removal of the device's hidraw nodes, hangs them up and
  // removes the device.
  void Unplug(int device);

  DeviceEnd& End(int device, int interfaceNumber = 0);
  // The node's file in the testbed (to change its permissions).
  std::string NodeFile(int device, int interfaceNumber = 0) const;

 private:
  // Paths in sysfs without the leading /sys, as device descriptions write them.
  struct Node {
    std::string syspath;
    std::string devnode;
    std::unique_ptr<DeviceEnd> end;
    UMockdevIoctlBase* handler = nullptr;
  };
  struct Plugged {
    std::string syspath;
    std::vector<Node> nodes;
  };

  static gboolean OnWrite(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, gpointer end);

  UMockdevTestbed* testbed_;
  std::vector<Plugged> devices_;
  int nextHid_ = 1;
  int nextHidraw_ = 0;
};

}  // namespace hidraw_test
