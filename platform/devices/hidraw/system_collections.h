// SPDX-License-Identifier: MIT
// Windows keeps the keyboard, mouse, pen and touch top-level collections for
// its own input stack: a program's open of one of them with read or write
// access fails with access denied (an open without access still reads its
// attributes). Windows gives every top-level collection a device interface of
// its own; hidraw gives one node per HID interface, which may carry several.
// This is how a node looks to a program once the system has taken its share.
#pragma once

#include <bitset>
#include <cstdint>

#include "platform/devices/hidraw/report_descriptor.h"

namespace devices {

// Whether Windows keeps the top-level collection of this usage for itself.
bool KeptBySystem(std::uint16_t usagePage, std::uint16_t usage);

struct ProgramView {
  // Every top-level collection of the node is kept by the system, so an open
  // for reading or writing is refused. A node that carries another collection
  // besides them (a vendor one) stays open to programs, as that collection's
  // own interface would be on Windows.
  bool refused = false;
  // The report lengths of the collections a program may open; the whole
  // descriptor's when the system keeps none of them, or all of them (what an
  // open without access would still read on Windows).
  ReportLengths lengths;
  // Input reports that belong to kept collections only: Windows never hands
  // them to a program, so reads drop them. Only for numbered reports.
  std::bitset<256> systemReports;
};

ProgramView ViewForPrograms(const ReportDescriptor& descriptor);

}  // namespace devices
