// SPDX-License-Identifier: MIT
#include "platform/devices/sim/file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace devices {
namespace {

// Reads taken in one call, so that a folder busy with other files cannot hold
// the caller; what is left keeps Fd() readable for the next call.
constexpr int kMaxReadsPerCall = 64;

}  // namespace

FileWatch::FileWatch(const std::string& path) {
  std::filesystem::path file(path);
  name_ = file.filename().string();
  std::filesystem::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ >= 0 && inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
    close(fd_);
    fd_ = -1;
  }
}

FileWatch::~FileWatch() {
  if (fd_ >= 0) close(fd_);
}

bool FileWatch::TakeChange() {
  bool changed = false;
  alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
  for (int reads = 0; fd_ >= 0 && reads < kMaxReadsPerCall; ++reads) {
    ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (char* at = buffer; at < buffer + got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      // A lost event may have been about the file.
      if ((event->mask & IN_Q_OVERFLOW) ||
          (event->len > 0 && std::strcmp(event->name, name_.c_str()) == 0)) {
        changed = true;
      }
      at += sizeof(inotify_event) + event->len;
    }
  }
  return changed;
}

}  // namespace devices
