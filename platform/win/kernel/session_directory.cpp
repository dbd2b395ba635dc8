#include "platform/win/kernel/session_directory.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace win::kernel {
namespace {

std::string Location() {
  // A relative XDG_RUNTIME_DIR is to be ignored, as the XDG base directory
  // rules say; the fallback in /tmp is checked for its owner below, since
  // anyone may have created it first.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/win32-session";
  static bool warned = false;
  std::string fallback = "/tmp/win32-session-" + std::to_string(geteuid());
  if (!warned) {
    warned = true;
    std::fprintf(stderr, "XDG_RUNTIME_DIR is not set; named objects and windows live in %s\n",
                 fallback.c_str());
  }
  return fallback;
}

}  // namespace

std::optional<std::string> SessionDirectory() {
  std::string path = Location();
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  bool ours = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
              ((st.st_mode & 07777) == 0700 || fchmod(fd, 0700) == 0);
  close(fd);
  if (!ours) return std::nullopt;
  return path;
}

}  // namespace win::kernel
