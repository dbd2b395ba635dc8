// SPDX-License-Identifier: MIT
// CreateMutexA and ReleaseMutex.
//
// A named mutex is marked across processes by a file in the session directory
// on which every process with a handle holds a shared flock: the object exists
// while anyone holds that lock, whatever becomes of the file. Within a process
// all handles of one name share one object, so that ownership is seen through
// each of them.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/win/kernel.h"
#include "platform/win/kernel/objects.h"
#include "platform/win/kernel/session_directory.h"

namespace {

using namespace std::chrono_literals;

// A creator holds the directory's lock for a few system calls only; waiting
// longer than this means a holder is stopped, and the creation fails.
constexpr auto kCreatorTurnLimit = 5s;

class Mutex final : public win::kernel::Object {
 public:
  Mutex() = default;
  explicit Mutex(int existenceFd) : existenceFd_(existenceFd) {}
  ~Mutex() override {
    if (existenceFd_ >= 0) close(existenceFd_);
  }

  void TakeOwnership() {
    owner_ = std::this_thread::get_id();
    ++recursion_;
  }

  bool Release() {
    if (recursion_ == 0 || owner_ != std::this_thread::get_id()) return false;
    if (--recursion_ == 0) owner_ = {};
    return true;
  }

 private:
  int existenceFd_ = -1;  // holds the shared flock of a named mutex
  std::thread::id owner_;
  unsigned recursion_ = 0;
};

// The process's named mutexes. An entry outlives its object and counts as
// absent then: a mutex may be destroyed with the handle table at exit, when
// this map may be gone already.
std::map<std::string, std::weak_ptr<Mutex>>& NamedMutexes() {
  static std::map<std::string, std::weak_ptr<Mutex>> named;
  return named;
}

// Object names may hold any byte; only letters, digits, '-' and '_' pass
// unchanged, so that no name reaches outside the directory or looks like
// another file of it.
std::string FileNameOf(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string file = "mutex-";
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '_') {
      file += static_cast<char>(c);
    } else {
      file += '%';
      file += kHex[c >> 4];
      file += kHex[c & 0xF];
    }
  }
  return file;
}

bool LockExclusiveWithin(int fd, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  auto pause = 1ms;
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, 50ms);
  }
  return true;
}

struct Existence {
  int fd = -1;  // holds the shared lock
  bool created = false;
  DWORD error = ERROR_SUCCESS;
};

// Joins the holders of the object's file, telling whether there were none.
// Converting a flock is not atomic, so creators take turns on the directory's
// lock: while one of them tests for holders and then takes its shared lock, no
// other can test.
Existence JoinHolders(const std::string& fileName) {
  std::optional<std::string> dir = win::kernel::SessionDirectory();
  if (!dir) return {.error = ERROR_ACCESS_DENIED};
  int dirFd = open(dir->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return {.error = ERROR_ACCESS_DENIED};
  if (!LockExclusiveWithin(dirFd, kCreatorTurnLimit)) {
    close(dirFd);
    return {.error = ERROR_GEN_FAILURE};
  }
  Existence result;
  int fd = openat(dirFd, fileName.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.error = errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_GEN_FAILURE;
  } else {
    result.created = flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (flock(fd, LOCK_SH | LOCK_NB) == 0) {
      result.fd = fd;
    } else {
      // Someone outside these rules holds the file exclusively.
      close(fd);
      result.error = ERROR_ACCESS_DENIED;
    }
  }
  close(dirFd);
  return result;
}

}  // namespace

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
  if (name == nullptr || name[0] == '\0') {
    auto mutex = std::make_shared<Mutex>();
    if (initialOwner) mutex->TakeOwnership();
    SetLastError(ERROR_SUCCESS);
    return win::kernel::Insert(std::move(mutex));
  }

  auto& named = NamedMutexes();
  if (auto it = named.find(name); it != named.end()) {
    if (std::shared_ptr<Mutex> existing = it->second.lock()) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return win::kernel::Insert(std::move(existing));
    }
  }

  std::string fileName = FileNameOf(name);
  if (fileName.size() > NAME_MAX) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  Existence existence = JoinHolders(fileName);
  if (existence.fd < 0) {
    SetLastError(existence.error);
    return nullptr;
  }
  auto mutex = std::make_shared<Mutex>(existence.fd);
  named[name] = mutex;
  if (existence.created && initialOwner) mutex->TakeOwnership();
  SetLastError(existence.created ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return win::kernel::Insert(std::move(mutex));
}

BOOL WINAPI ReleaseMutex(HANDLE mutex) {
  auto found = win::kernel::FindAs<Mutex>(mutex);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!found->Release()) {
    SetLastError(ERROR_NOT_OWNER);
    return FALSE;
  }
  return TRUE;
}
