// SPDX-License-Identifier: MIT
// Notice of a file being written or replaced, for a message loop to poll.
#pragma once

#include <string>

namespace devices {

// Watches the file's folder, so that a file replaced by renaming another onto
// it (as editors and careful writers do) is seen as well as one written in
// place. A folder that cannot be watched gives a watch that never fires.
class FileWatch {
 public:
  explicit FileWatch(const std::string& path);
  ~FileWatch();
  FileWatch(const FileWatch&) = delete;
  FileWatch& operator=(const FileWatch&) = delete;

  // Readable while a change waits to be taken; -1 when nothing is watched.
  int Fd() const { return fd_; }

  // Whether the file was closed after writing or renamed into place since the
  // last call. Never blocks.
  bool TakeChange();

 private:
  int fd_ = -1;
  std::string name_;
};

}  // namespace devices
