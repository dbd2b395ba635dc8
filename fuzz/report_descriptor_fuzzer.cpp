// Feeds arbitrary bytes to the report descriptor parser of the hidraw source:
// a device chooses its descriptor, and the report lengths the program uses come
// from it. The bytes lie in a buffer of exactly their size, so that a read
// beyond the descriptor is caught.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/devices/hidraw/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> descriptor(data, data + size);
  const devices::ReportLengths lengths = devices::MeasureReports(descriptor.data(), descriptor.size());
  // A report that is declared holds at least one bit behind its id byte.
  if (lengths.input == 1 || lengths.output == 1) std::abort();
  return 0;
}
