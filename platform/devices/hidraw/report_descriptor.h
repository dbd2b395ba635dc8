// Report lengths from a HID report descriptor, as the Windows capabilities
// give them: the largest report of each kind in bytes, report id byte included
// (also when the device uses no report ids, where that byte is 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace devices {

struct ReportLengths {
  std::uint16_t input = 0;   // 0 when the descriptor declares no input report
  std::uint16_t output = 0;  // 0 when it declares no output report
  // Whether the descriptor declares report ids. Without them hidraw delivers
  // input reports without the leading id byte.
  bool numbered = false;
};

// Never reads beyond `size`; a descriptor cut short counts up to its last whole
// item. Lengths beyond 65535 are clamped.
ReportLengths MeasureReports(const std::uint8_t* descriptor, std::size_t size);

}  // namespace devices
