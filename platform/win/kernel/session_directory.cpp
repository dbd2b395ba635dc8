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
#include <string>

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

// The home folder: $HOME when it is an absolute path, else the user's entry
// in the password database; empty when neither names one.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* user = getpwuid(geteuid());
  if (user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') return user->pw_dir;
  return {};
}

// The user's cache folder, which may not exist yet: $XDG_CACHE_HOME when it
// is an absolute path, else .cache in the home folder. Empty when the user
// has no home folder.
std::string CacheFolder(const std::string& home) {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache != nullptr && cache[0] == '/') return cache;
  return home.empty() ? std::string() : home + "/.cache";
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool LiesIn(const std::string& path, const std::string& folder) {
  const std::string base = WithoutTrailingSlashes(folder);
  return base == "/" || path.rfind(base + "/", 0) == 0;
}

std::string FolderHolding(const std::string& path) {
  const std::string whole = WithoutTrailingSlashes(path);
  std::size_t slash = whole.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : whole.substr(0, slash);
}

// Why this user may make nothing in `folder`, empty when it may.
std::string NotOwned(const std::string& folder) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0) {
    return errno == ENOENT ? "does not exist"
                           : std::string("cannot be read: ") + std::strerror(errno);
  }
  return st.st_uid == geteuid() ? std::string() : "is not owned by this user";
}

// Why the session's folder cannot be had in the cache folder, empty when it
// can (and then it is there). Decided before anything is made: a program run
// by root with a user's home (sudo -E) that made the cache folder there would
// keep the user, and every program of theirs, out of it.
std::string FallbackUnfit(const std::string& home, const std::string& cache,
                          const std::string& path) {
  if (cache.empty()) return "this user has no home folder";
  if (!home.empty() && LiesIn(cache, home)) {
    if (std::string why = NotOwned(home); !why.empty()) return Quoted(home) + " " + why;
  }
  struct stat st {};
  if (lstat(cache.c_str(), &st) != 0 && errno == ENOENT) {
    const std::string holder = FolderHolding(cache);
    if (std::string why = NotOwned(holder); !why.empty()) return Quoted(holder) + " " + why;
    mkdir(cache.c_str(), 0700);
  }
  if (std::string why = UnfitToHold(cache); !why.empty()) return Quoted(cache) + " " + why;
  if (std::string why = MakePrivateFolder(path); !why.empty()) return Quoted(path) + " " + why;
  return {};
}

// Why the user's own runtime folder `own` (where XDG_RUNTIME_DIR points in
// a login session) cannot hold the session's folder at `path`, empty when it
// can (and then it is there).
std::string OwnRuntimeUnfit(const std::string& own, const std::string& path) {
  if (std::string why = UnfitToHold(own); !why.empty()) return Quoted(own) + " " + why;
  if (std::string why = MakePrivateFolder(path); !why.empty()) return Quoted(path) + " " + why;
  return {};
}

}  // namespace

SessionDirectoryChoice ChooseSessionDirectory(const std::string& runtimeRoot) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string whyNotRuntime = RuntimeUnfit(runtime);
  if (whyNotRuntime.empty()) {
    std::string path = std::string(runtime) + kFolderName;
    std::string why = MakePrivateFolder(path);
    if (why.empty()) return {path, {}};
    return {std::nullopt, Quoted(path) + " " + why + kUnshared};
  }
  auto livesIn = [](const std::string& path) {
    return "; named objects and windows of this session live in " + Quoted(path);
  };

  const std::string home = HomeFolder();
  const std::string cache = CacheFolder(home);
  const std::string path = cache + kFolderName;
  const std::string whyNotCache = FallbackUnfit(home, cache, path);
  if (whyNotCache.empty()) return {path, whyNotRuntime + livesIn(path)};
  std::string why = whyNotRuntime + ", and " + whyNotCache;

  const std::string own = runtimeRoot + "/" + std::to_string(geteuid());
  if (runtime == nullptr || own != WithoutTrailingSlashes(runtime)) {
    const std::string ownPath = own + kFolderName;
    std::string whyNotOwn = OwnRuntimeUnfit(own, ownPath);
    if (whyNotOwn.empty()) return {ownPath, why + livesIn(ownPath)};
    why += ", and " + whyNotOwn;
  }
  return {std::nullopt, why + kUnshared};
}

std::optional<std::string> SessionDirectory() {
  SessionDirectoryChoice choice = ChooseSessionDirectory(kUserRuntimeRoot);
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
