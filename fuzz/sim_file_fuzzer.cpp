// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reader of simulated-device descriptions, as the
// program takes them (QUILLON_HID=sim:<file>): a source is made from the file,
// its interfaces are listed and opened, with the capture key's firmware
// registered so that its settings are read too. Then the file is written again
// with the same bytes: a description that did not change must leave every
// device plugged, so the source may report no arrival or removal.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/devices/clock.h"
#include "platform/devices/sim/sim_source.h"
#include "sim/capture_key_firmware.h"

namespace {

std::string folder;
std::string descriptionPath;
FILE* nowhere = nullptr;

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void WriteDescription(const std::uint8_t* data, std::size_t size) {
  int fd = open(descriptionPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char pattern[] = "/tmp/sim-file-fuzzer.XXXXXX";
  if (mkdtemp(pattern) == nullptr) std::abort();
  folder = pattern;
  descriptionPath = folder + "/devices.xml";
  std::atexit(RemoveFolder);
  nowhere = std::fopen("/dev/null", "w");
  if (nowhere == nullptr) std::abort();
  sim::RegisterCaptureKeyFirmware();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  devices::UseVirtualClock();  // drops what an earlier input scheduled
  WriteDescription(data, size);

  // The reader names each fault of a description on stderr; the sanitizers
  // report through the file descriptor, not through this stream.
  FILE* errors = stderr;
  stderr = nowhere;
  std::unique_ptr<devices::DeviceSource> source = devices::CreateSimSourceFromFile(descriptionPath);
  for (const devices::HidInterfaceInfo& info : source->Enumerate()) {
    devices::OpenError error = devices::OpenError::None;
    source->Open(info.name, true, &error);
  }
  WriteDescription(data, size);
  const bool unchanged = source->TakeEvents().empty();
  stderr = errors;

  if (!unchanged) std::abort();
  return 0;
}
