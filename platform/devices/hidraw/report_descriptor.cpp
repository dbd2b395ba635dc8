// SPDX-License-Identifier: MIT
#include "platform/devices/hidraw/report_descriptor.h"

#include <algorithm>
#include <map>

namespace devices {
namespace {

// Item prefixes (HID 1.11, 6.2.2): bits 0-1 data size, 2-3 type, 4-7 tag.
enum ItemType { kMain = 0, kGlobal = 1, kLocal = 2 };
enum MainTag { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };
enum GlobalTag { kUsagePage = 0x0, kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9, kPush = 0xA, kPop = 0xB };
enum LocalTag { kUsage = 0x0 };
constexpr std::uint8_t kLongItem = 0xFE;

// Anything above this already clamps the length, so sums stop growing here
// and cannot overflow.
constexpr std::uint64_t kBitCap = std::uint64_t{1} << 24;

struct Globals {
  std::uint32_t usagePage = 0;
  std::uint32_t reportSize = 0;
  std::uint32_t reportCount = 0;
  std::uint32_t reportId = 0;
};

// Bits declared per report id, for one kind of report.
using ReportBits = std::map<std::uint32_t, std::uint64_t>;

void AddBits(ReportBits& reports, const Globals& g) {
  std::uint64_t bits = std::uint64_t{g.reportSize} * g.reportCount;
  if (bits == 0) return;
  std::uint64_t& total = reports[g.reportId];
  total = std::min(total + bits, kBitCap);
}

std::uint16_t LongestReport(const ReportBits& reports) {
  std::uint64_t longest = 0;
  for (const auto& [id, bits] : reports) longest = std::max(longest, (bits + 7) / 8 + 1);
  return static_cast<std::uint16_t>(std::min<std::uint64_t>(longest, 0xFFFF));
}

// The reports of one kind, counted once for the whole descriptor and once for
// the top-level collection the item stands in (if any).
struct Tally {
  ReportBits input, output;
};

}  // namespace

ReportDescriptor ParseReportDescriptor(const std::uint8_t* descriptor, std::size_t size) {
  ReportDescriptor result;
  Tally whole;
  std::vector<Tally> perCollection;
  bool numbered = false;
  Globals globals;
  std::vector<Globals> pushed;
  // The first usage declared since the last main item, which names a
  // collection; a 4-byte usage carries its own page.
  bool haveUsage = false;
  std::uint32_t usage = 0;
  std::size_t usageSize = 0;
  int depth = 0;

  auto noteReportId = [&](TopLevelCollection& collection) {
    const auto id = static_cast<std::uint8_t>(globals.reportId);
    std::vector<std::uint8_t>& ids = collection.reportIds;
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  };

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
      const bool inCollection = depth > 0 && !result.collections.empty();
      switch (tag) {
        case kInput:
        case kOutput:
        case kFeature:
          if (tag == kInput) AddBits(whole.input, globals);
          if (tag == kOutput) AddBits(whole.output, globals);
          if (inCollection) {
            if (tag == kInput) AddBits(perCollection.back().input, globals);
            if (tag == kOutput) AddBits(perCollection.back().output, globals);
            noteReportId(result.collections.back());
          }
          break;
        case kCollection:
          if (depth == 0) {
            TopLevelCollection collection;
            if (haveUsage) {
              const bool ownPage = usageSize == 4;
              collection.usagePage = static_cast<std::uint16_t>(ownPage ? usage >> 16 : globals.usagePage);
              collection.usage = static_cast<std::uint16_t>(usage);
            }
            result.collections.push_back(std::move(collection));
            perCollection.emplace_back();
          }
          ++depth;
          break;
        case kEndCollection:
          if (depth > 0) --depth;
          break;
        default: break;
      }
      haveUsage = false;  // local items end with each main item
    } else if (type == kGlobal) {
      switch (tag) {
        case kUsagePage: globals.usagePage = value; break;
        case kReportSize: globals.reportSize = value; break;
        case kReportCount: globals.reportCount = value; break;
        case kReportId:
          globals.reportId = value;
          numbered = true;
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
    } else if (type == kLocal && tag == kUsage && !haveUsage) {
      haveUsage = true;
      usage = value;
      usageSize = dataSize;
    }
  }

  result.whole = {LongestReport(whole.input), LongestReport(whole.output), numbered};
  for (std::size_t i = 0; i < result.collections.size(); ++i) {
    result.collections[i].lengths = {LongestReport(perCollection[i].input), LongestReport(perCollection[i].output),
                                     numbered};
  }
  return result;
}

ReportLengths MeasureReports(const std::uint8_t* descriptor, std::size_t size) {
  return ParseReportDescriptor(descriptor, size).whole;
}

}  // namespace devices
