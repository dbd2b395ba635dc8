#include "platform/devices/hidraw/report_descriptor.h"

#include <algorithm>
#include <map>
#include <vector>

namespace devices {
namespace {

// Item prefixes (HID 1.11, 6.2.2): bits 0-1 data size, 2-3 type, 4-7 tag.
enum ItemType { kMain = 0, kGlobal = 1 };
enum MainTag { kInput = 0x8, kOutput = 0x9 };
enum GlobalTag { kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB };
constexpr std::uint8_t kLongItem = 0xFE;

// Anything above this already clamps the length, so sums stop growing here
// and cannot overflow.
constexpr std::uint64_t kBitCap = std::uint64_t{1} << 24;

struct Globals {
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;
};

void AddBits(std::map<std::uint32_t, std::uint64_t>& reports, const Globals& g) {
  std::uint64_t bits = std::uint64_t{g.reportSize} * g.reportCount;
  if (bits == 0) return;
  std::uint64_t& total = reports[g.reportId];
  total = std::min(total + bits, kBitCap);
}

std::uint16_t LongestReport(const std::map<std::uint32_t, std::uint64_t>& reports) {
  std::uint64_t longest = 0;
  for (const auto& [id, bits] : reports) longest = std::max(longest, (bits + 7) / 8 + 1);
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(longest, 0xFFFF));
}

}  // namespace

ReportLengths MeasureReports(const std::uint8_t* descriptor, std::size_t size) {
  ReportLengths lengths;
  std::map<std::uint32_t, std::uint64_t> inputBits;
  std::map<std::uint32_t, std::uint64_t> outputBits;
  Globals globals;
  std::vector<Globals> pushed;

  std::size_t pos = 0;
  while (pos < size) {
    const std::uint8_t prefix = descriptor[pos++];
    if (prefix == kLongItem) {
      // Long items carry no report layout; skip their data.
      if (size - pos < 2) break;
      const std::size_t dataSize = descriptor[pos];
      if (size - pos - 2 < dataSize) break;
      pos += 2 + dataSize;
      continue;
    }
    std::size_t dataSize = prefix & 0x3;
    if (dataSize == 3) dataSize = 4;
    if (size - pos < dataSize) break;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < dataSize; ++i) value |= std::uint32_t{descriptor[pos + i]} << (8 * i);
    pos += dataSize;

    const int type = (prefix >> 2) & 0x3;
    const int tag = prefix >> 4;
    if (type == kMain) {
      if (tag == kInput) AddBits(inputBits, globals);
      if (tag == kOutput) AddBits(outputBits, globals);
    } else if (type == kGlobal) {
      switch (tag) {
        case kReportSize: globals.reportSize = value; break;
        case kReportCount: globals.reportCount = value; break;
        case kReportId:
          globals.reportId = value;
          lengths.numbered = true;
          break;
        case kPush: pushed.push_back(globals); break;
        case kPop:
          if (!pushed.empty()) {
            globals = pushed.back();
            pushed.pop_back();
          }
          break;
        default: break;
      }
    }
  }
  lengths.input = LongestReport(inputBits);
  lengths.output = LongestReport(outputBits);
  return lengths;
}

}  // namespace devices
