// SPDX-License-Identifier: MIT
#include "platform/devices/hidraw/system_collections.h"

#include <algorithm>
#include <iterator>

namespace devices {
namespace {

struct KeptUsage {
  std::uint16_t usagePage;
  std::uint16_t usage;
};

// The collections the Windows input stack opens exclusively.
constexpr KeptUsage kKeptUsages[] = {
    {0x01, 0x01},  // pointer
    {0x01, 0x02},  // mouse
    {0x01, 0x06},  // keyboard
    {0x01, 0x07},  // keypad
    {0x0D, 0x01},  // external pen
    {0x0D, 0x02},  // integrated pen
    {0x0D, 0x04},  // touch screen
    {0x0D, 0x05},  // touchpad
};

}  // namespace

bool KeptBySystem(std::uint16_t usagePage, std::uint16_t usage) {
  return std::any_of(std::begin(kKeptUsages), std::end(kKeptUsages),
                     [&](const KeptUsage& k) { return k.usagePage == usagePage && k.usage == usage; });
}

ProgramView ViewForPrograms(const ReportDescriptor& descriptor) {
  ProgramView view;
  view.lengths = descriptor.whole;
  bool anyKept = false;
  bool anyOpen = false;
  ReportLengths open{0, 0, descriptor.whole.numbered};
  std::bitset<256> keptIds, openIds;
  for (const TopLevelCollection& c : descriptor.collections) {
    const bool kept = KeptBySystem(c.usagePage, c.usage);
    (kept ? anyKept : anyOpen) = true;
    for (std::uint8_t id : c.reportIds) (kept ? keptIds : openIds).set(id);
    if (!kept) {
      open.input = std::max(open.input, c.lengths.input);
      open.output = std::max(open.output, c.lengths.output);
    }
  }
  if (!anyKept) return view;
  view.refused = !anyOpen;
  if (view.refused) return view;  // listed with the lengths of what the system keeps
  view.lengths = open;
  if (descriptor.whole.numbered) view.systemReports = keptIds & ~openIds;
  return view;
}

}  // namespace devices
