// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the report descriptor parser of the hidraw source:
// a device chooses its descriptor, and from it come the report lengths the
// program uses and whether the system keeps the node for itself. The bytes lie
// in a buffer of exactly their size, so that a read beyond the descriptor is
// caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/devices/hidraw/report_descriptor.h"
#include "platform/devices/hidraw/system_collections.h"

namespace {

// A report that is declared holds at least one bit behind its id byte.
bool Plausible(const devices::ReportLengths& lengths) { return lengths.input != 1 && lengths.output != 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const devices::ReportDescriptor descriptor = devices::ParseReportDescriptor(bytes.data(), bytes.size());
  if (!Plausible(descriptor.whole)) std::abort();
  for (const devices::TopLevelCollection& collection : descriptor.collections) {
    if (!Plausible(collection.lengths)) std::abort();
    // No collection declares a longer report than the whole descriptor does.
    if (collection.lengths.input > descriptor.whole.input ||
        collection.lengths.output > descriptor.whole.output) {
      std::abort();
    }
  }
  const devices::ProgramView view = devices::ViewForPrograms(descriptor);
  if (view.lengths.input > descriptor.whole.input || view.lengths.output > descriptor.whole.output) {
    std::abort();
  }
  const devices::ReportLengths whole = devices::MeasureReports(bytes.data(), bytes.size());
  if (whole.input != descriptor.whole.input || whole.output != descriptor.whole.output) std::abort();
  return 0;
}
