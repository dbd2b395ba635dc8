// SPDX-License-Identifier: MIT
// Arrival and removal of hidraw nodes, as udev announces them.
//
// Fd() is what a message loop polls. Messages may be taken off the monitor by
// someone other than the loop (an enumeration that checks for news first), so
// Fd() stays readable while notices made from them wait: it is an epoll set of
// the monitor's socket and an eventfd raised by SetPending(true).
#pragma once

#include <memory>
#include <vector>

#include "platform/devices/hidraw/udev_handles.h"

namespace devices {

class HidrawMonitor {
 public:
  // Listens on the "udev" source, whose messages come after udev has applied
  // its rules (the node's permissions among them). Null when udev offers no
  // monitor (no netlink, as in some sandboxes).
  static std::unique_ptr<HidrawMonitor> Create(udev* context);
  ~HidrawMonitor();

  HidrawMonitor(const HidrawMonitor&) = delete;
  HidrawMonitor& operator=(const HidrawMonitor&) = delete;

  int Fd() const { return epoll_; }

  // Takes the messages the monitor holds, without waiting; each device carries
  // its action ("add", "remove", ...).
  std::vector<UdevDevicePtr> Receive();

  void SetPending(bool pending);

 private:
  HidrawMonitor(UdevMonitorPtr monitor, int epoll, int pending);

  UdevMonitorPtr monitor_;
  int epoll_;
  int pending_;
  bool raised_ = false;
};

}  // namespace devices
