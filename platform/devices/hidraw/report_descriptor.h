// SPDX-License-Identifier: MIT
// What a HID report descriptor declares: its top-level collections, the
// reports each of them carries, and the report lengths as the Windows
// capabilities give them (the largest report of each kind in bytes, report id
// byte included, also when the device uses no report ids, where that byte is 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace devices {

struct ReportLengths {
  std::uint16_t input = 0;   // 0 when the descriptor declares no input report
  std::uint16_t output = 0;  // 0 when it declares no output report
  // Whether the descriptor declares report ids. Without them hidraw delivers
  // input reports without the leading id byte.
  bool numbered = false;
};

// One collection that is not nested in another. Windows gives each of them a
// device interface of its own, measured on its own.
struct TopLevelCollection {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  // Its longest input and output reports (`numbered` as for the descriptor).
  ReportLengths lengths;
  // The report ids its input, output and feature items use (0 when the
  // descriptor uses none), each once, in the order they first appear.
  std::vector<std::uint8_t> reportIds;
};

struct ReportDescriptor {
  std::vector<TopLevelCollection> collections;
  // Over every report of the descriptor, items outside any collection included.
  ReportLengths whole;
};

// Never reads beyond `size`; a descriptor cut short counts up to its last whole
// item. Lengths beyond 65535 are clamped.
ReportDescriptor ParseReportDescriptor(const std::uint8_t* descriptor, std::size_t size);

// The lengths over the whole descriptor: ParseReportDescriptor(...).whole.
ReportLengths MeasureReports(const std::uint8_t* descriptor, std::size_t size);

}  // namespace devices
