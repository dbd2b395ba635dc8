// SPDX-License-Identifier: MIT
// What a census costs on the hidraw source: it looks at interface indices 0 to
// 127 for one vendor and product id, enumerating afresh for each index, and
// reads each node's report descriptor to learn what a program may open. With
// 64 unrelated HID interfaces present, carrying the report descriptors of real
// devices in turn, that walk is set against one plain libudev enumeration of
// the same devices; the run ends with the ratio.
#include <benchmark/benchmark.h>
#include <libudev.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/devices/hidraw/hidraw_source.h"
#include "tests/hidraw/hidraw_testbed.h"

namespace {

constexpr int kUnrelatedInterfaces = 64;
constexpr unsigned kIndices = 128;
constexpr char kCensus[] = "census walk of 128 indices";
constexpr char kPlain[] = "plain libudev enumeration";

void CensusWalk(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto source = devices::CreateHidrawSource();  // nothing kept from the last round
    state.ResumeTiming();
    int found = 0;
    for (unsigned index = 0; index < kIndices; ++index) {
      std::vector<devices::HidInterfaceInfo> list = source->Enumerate();
      if (index < list.size() && list[index].name.find("vid_1a2b&pid_3c4d") != std::string::npos) ++found;
    }
    if (found != 1) state.SkipWithError("the device of the census was not found");
  }
}

void PlainEnumeration(benchmark::State& state) {
  udev* context = udev_new();
  for (auto _ : state) {
    udev_enumerate* enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, "hidraw");
    udev_enumerate_scan_devices(enumerate);
    int nodes = 0;
    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
      udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
      if (device && udev_device_get_devnode(device)) ++nodes;
      udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    if (nodes != kUnrelatedInterfaces + 1) state.SkipWithError("unexpected number of hidraw nodes");
  }
  udev_unref(context);
}

// Prints the results as usual, then the census walk's time over the plain
// enumeration's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (times_.count(kCensus) && times_.count(kPlain) && times_[kPlain] > 0) {
      std::printf("ratio %s / %s: %.2f\n", kCensus, kPlain, times_[kCensus] / times_[kPlain]);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!hidraw_test::UnderUmockdev()) {
    std::fprintf(stderr, "needs umockdev: run under umockdev-wrapper\n");
    return 77;
  }
  std::vector<std::vector<std::uint8_t>> descriptors;
  for (const auto& entry : std::filesystem::directory_iterator(DESCRIPTORS_DIR)) {
    if (entry.path().extension() != ".hex") continue;
    std::ifstream in(entry.path());
    std::vector<std::uint8_t> bytes;
    unsigned value = 0;
    while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
    descriptors.push_back(std::move(bytes));
  }
  if (descriptors.empty()) descriptors.push_back(hidraw_test::VendorDescriptor());
  std::sort(descriptors.begin(), descriptors.end());

  hidraw_test::Testbed bed;
  for (int i = 0; i < kUnrelatedInterfaces; ++i) {
    bed.Plug({.vendorId = 0x046D,
              .productId = static_cast<std::uint16_t>(0xC000 + i),
              .serial = std::to_string(i),
              .descriptor = descriptors[static_cast<std::size_t>(i) % descriptors.size()]});
  }
  bed.Plug({.serial = "CENSUS"});

  benchmark::RegisterBenchmark(kCensus, CensusWalk)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kPlain, PlainEnumeration)->Unit(benchmark::kMillisecond);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
