// SPDX-License-Identifier: MIT
// A second process that holds an interface open: opens it through the hidraw
// source, says "held" (or "refused") on stdout and keeps it until its standard
// input ends.
//   hidraw_holder <interface name> shared|exclusive
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/devices/hidraw/hidraw_source.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  std::unique_ptr<devices::DeviceSource> source = devices::CreateHidrawSource();
  devices::OpenError error = devices::OpenError::None;
  auto connection = source->Open(argv[1], std::strcmp(argv[2], "shared") == 0, &error);
  std::printf(connection ? "held\n" : "refused\n");
  std::fflush(stdout);
  char byte;
  while (::read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
