// SPDX-License-Identifier: MIT
// The hidraw nodes present in sysfs and what the HID calls need to know of
// each: identity from the HID and USB parents, report lengths and what the
// system keeps for itself from the report descriptor, and the Windows-form
// interface name.
#pragma once

#include <bitset>
#include <string>
#include <vector>

#include "platform/devices/device_source.h"
#include "platform/devices/hidraw/udev_handles.h"

namespace devices {

struct HidrawNode {
  std::string syspath;  // of the hidraw device
  std::string devnode;  // /dev/hidrawN
  // Whether reports start with their id on the wire (see ReportLengths).
  bool numberedReports = false;
  // Every top-level collection of the node is one that the system keeps for
  // itself: opens for reading or writing are refused (system_collections.h).
  bool keptBySystem = false;
  // Input report ids of the system's collections, which a program never sees.
  std::bitset<256> systemReports;
  HidInterfaceInfo info;
};

// Describes one device of the hidraw subsystem; false when it has no HID
// parent with a usable HID_ID or no device node (then `node` is unchanged).
bool DescribeHidrawNode(udev_device* hidraw, HidrawNode* node);

// Every present hidraw node, in libudev's order (sorted by sysfs path, so it
// stays the same while nothing is plugged or unplugged).
std::vector<HidrawNode> ScanHidrawNodes(udev* context);

}  // namespace devices
