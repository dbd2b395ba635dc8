// SPDX-License-Identifier: MIT
#include "platform/devices/sim/sim_frame_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace devices {

void AppendToFrameLog(const std::string& path, const SimReport& report) {
  static const char kDigits[] = "0123456789abcdef";
  std::string line;
  line.reserve(report.size() * 3 + 1);
  for (std::uint8_t byte : report) {
    if (!line.empty()) line += ' ';
    line += kDigits[byte >> 4];
    line += kDigits[byte & 0x0F];
  }
  line += '\n';
  // Without waiting: a pipe in the log's place that nobody reads must not
  // hold the device.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  ssize_t written = fd < 0 ? -1 : write(fd, line.data(), line.size());
  if (written != static_cast<ssize_t>(line.size())) {
    std::fprintf(stderr, "simulated devices: cannot write the frame log %s: %s\n", path.c_str(),
                 std::strerror(errno));
  }
  if (fd >= 0) close(fd);
}

}  // namespace devices
