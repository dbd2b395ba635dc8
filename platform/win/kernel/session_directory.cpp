// SPDX-License-Identifier: MIT
#include "platform/win/kernel/session_directory.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace win::kernel {
namespace {

constexpr char kFolderName[] = "/win32-session";
constexpr char kUnshared[] =
    ": there is no safe folder for this session's named objects and windows, so other processes "
    "do not see them";

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Why the session's folder may not be made in `path`, empty when it may: only
// in a directory of this user that no one else may write to can no one else
// put a folder of their own in its place.
std::string UnfitToHold(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    return errno == ENOENT ? "does not exist" : std::string("cannot be read: ") + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return "is not a directory";
  if (st.st_uid != geteuid()) return "is not owned by this user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "may be written by other users";
  return {};
}

// Makes the session's folder at `path`, or takes the one there; why it cannot
// serve, empty when it can.
std::string MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    return std::string("cannot be made: ") + std::strerror(errno);
  }
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) {
    int error = errno;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "is a symbolic link";
    if (error == ENOTDIR) return "is not a directory";
    return std::string("cannot be opened: ") + std::strerror(error);
  }
  std::string why;
  if (fstat(fd, &st) != 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
  } else if (st.st_uid != geteuid()) {
    why = "is not owned by this user";
  } else if ((st.st_mode & 07777) != 0700 && fchmod(fd, 0700) != 0) {
    why = std::string("cannot be made private: ") + std::strerror(errno);
  }
  close(fd);
  return why;
}

// Why XDG_RUNTIME_DIR cannot hold the session's folder, empty when it can.
std::string RuntimeUnfit(const char* runtime) {
  if (runtime == nullptr || runtime[0] == '\0') return "XDG_RUNTIME_DIR is not set";
  // A relative path is to be ignored, as the XDG base directory rules say.
  if (runtime[0] != '/') return "XDG_RUNTIME_DIR " + Quoted(runtime) + " is not an absolute path";
  std::string why = UnfitToHold(runtime);
  return why.empty() ? why : "XDG_RUNTIME_DIR " + Quoted(runtime) + " " + why;
}

// The user's cache folder, made (mode 0700) when missing: $XDG_CACHE_HOME
// when it is an absolute path, else .cache in the home folder. Empty when the
// user has no home folder.
std::string CacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  std::string path;
  if (cache != nullptr && cache[0] == '/') {
    path = cache;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') {
      const passwd* user = getpwuid(geteuid());
      home = user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/' ? user->pw_dir
                                                                                 : nullptr;
    }
    if (home == nullptr) return {};
    path = std::string(home) + "/.cache";
  }
  mkdir(path.c_str(), 0700);
  return path;
}

// Why the session's folder cannot be had in the cache folder, empty when it
// can (and then it is there).
std::string FallbackUnfit(const std::string& cache, const std::string& path) {
  if (cache.empty()) return "this user has no home folder";
  if (std::string why = UnfitToHold(cache); !why.empty()) return Quoted(cache) + " " + why;
  if (std::string why = MakePrivateFolder(path); !why.empty()) return Quoted(path) + " " + why;
  return {};
}

}  // namespace

SessionDirectoryChoice ChooseSessionDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string whyNotRuntime = RuntimeUnfit(runtime);
  if (whyNotRuntime.empty()) {
    std::string path = std::string(runtime) + kFolderName;
    std::string why = MakePrivateFolder(path);
    if (why.empty()) return {path, {}};
    return {std::nullopt, Quoted(path) + " " + why + kUnshared};
  }

  std::string cache = CacheFolder();
  std::string path = cache + kFolderName;
  std::string why = FallbackUnfit(cache, path);
  if (why.empty()) {
    return {path, whyNotRuntime + "; named objects and windows of this session live in " +
                      Quoted(path)};
  }
  return {std::nullopt, whyNotRuntime + ", and " + why + kUnshared};
}

std::optional<std::string> SessionDirectory() {
  SessionDirectoryChoice choice = ChooseSessionDirectory();
  if (!choice.warning.empty()) {
    static std::mutex guard;
    static std::string said;
    std::lock_guard<std::mutex> lock(guard);
    if (choice.warning != said) {
      said = choice.warning;
      std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, said.c_str());
    }
  }
  return choice.path;
}

}  // namespace win::kernel
