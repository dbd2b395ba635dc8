// SPDX-License-Identifier: MIT
#include "platform/devices/hidraw/hidraw_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace devices {
namespace {

// hidraw queues at most 64 reports per reader; draining a few times that many
// empties the queue even while the device keeps sending, and still ends.
constexpr int kMaxFlushReads = 256;
constexpr std::size_t kFlushScratch = 4096;
// A read takes at most this many reports that the system keeps for itself
// before it says that nothing is waiting, so that a chattering keyboard cannot
// hold it. The node is then still readable: the wait that follows lets the
// display run and looks at its deadline before the next read (hidraw_source).
constexpr int kMaxDroppedPerRead = 64;

// How a removed device shows itself: the kernel answers EIO (reads) or ENODEV
// (writes), a hung-up node reads as end of file.
bool MeansGone(int error) { return error == EIO || error == ENODEV; }

IoStatus StatusOfError(int error) {
  if (error == EAGAIN || error == EWOULDBLOCK) return IoStatus::WouldBlock;
  if (MeansGone(error)) return IoStatus::Gone;
  return IoStatus::Error;
}

// The node's descriptor and the eventfd that tells of finished writes. Writes
// that are still in the kernel hold it too, so it closes after the last of them.
struct NodeFiles {
  NodeFiles(int node, int writeDone) : node(node), writeDone(writeDone) {}
  ~NodeFiles() {
    ::close(node);
    if (writeDone >= 0) ::close(writeDone);
  }
  NodeFiles(const NodeFiles&) = delete;
  NodeFiles& operator=(const NodeFiles&) = delete;

  const int node;
  const int writeDone;
};

// One output report on its way through the kernel. hidraw has no
// non-blocking write: write(2) returns when the USB transfer ends, or after
// the kernel's own time-out of seconds. So that a caller's time-out of a few
// milliseconds holds, the report goes to the kernel from a thread of its own,
// with a copy of the bytes that the write owns; the caller only looks at how
// it ended. The thread does nothing but the write and the signal.
struct OutputWrite {
  std::vector<std::uint8_t> report;
  std::shared_ptr<NodeFiles> files;
  std::atomic<bool> finished{false};
  ssize_t written = 0;
  int error = 0;
  bool abandoned = false;  // its outcome belongs to no one any more

  void Run() {
    ssize_t n;
    do {
      n = ::write(files->node, report.data(), report.size());
    } while (n < 0 && errno == EINTR);
    written = n;
    error = n < 0 ? errno : 0;
    finished.store(true, std::memory_order_release);
    const std::uint64_t one = 1;
    ssize_t signalled = ::write(files->writeDone, &one, sizeof one);
    (void)signalled;  // a counter that is already full wakes the waiter as well
  }
};

// The output report of each node that is still in the kernel, whichever
// connection handed it over. A closed connection's report stays there until
// the device takes it or the kernel's time-out ends it, with its thread and
// the connection's descriptors; a device that takes no reports at all would
// otherwise gather one of each per reopen. So each node has at most one: a
// later report waits for it, as a second report of one connection does.
// Entries lapse on their own when the write's thread lets go of it.
class WritesInTheKernel {
 public:
  static std::shared_ptr<OutputWrite> Of(const std::string& node) {
    std::lock_guard lock(Mutex());
    auto& writes = Writes();
    auto it = writes.find(node);
    if (it == writes.end()) return nullptr;
    std::shared_ptr<OutputWrite> write = it->second.lock();
    if (!write || write->finished.load(std::memory_order_acquire)) {
      writes.erase(it);
      return nullptr;
    }
    return write;
  }

  static void Set(const std::string& node, const std::shared_ptr<OutputWrite>& write) {
    std::lock_guard lock(Mutex());
    Writes()[node] = write;
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
  }
  static std::map<std::string, std::weak_ptr<OutputWrite>>& Writes() {
    static std::map<std::string, std::weak_ptr<OutputWrite>> writes;
    return writes;
  }
};

class HidrawConnection final : public HidConnection {
 public:
  HidrawConnection(std::shared_ptr<NodeFiles> files, const HidrawNode& node)
      : files_(std::move(files)),
        node_(node.syspath),
        numbered_(node.numberedReports),
        systemReports_(node.systemReports),
        info_(node.info) {}

  ~HidrawConnection() override {
    // A write still in the kernel keeps the node open until it ends; the lock
    // goes now, so that the interface is free again as the caller expects.
    ::flock(files_->node, LOCK_UN);
  }

  HidrawConnection(const HidrawConnection&) = delete;
  HidrawConnection& operator=(const HidrawConnection&) = delete;

  const HidInterfaceInfo& Info() const override { return info_; }

  IoStatus ReadReport(std::uint8_t* buffer, std::size_t capacity, std::size_t* got) override {
    *got = 0;
    if (gone_) return IoStatus::Gone;
    for (int dropped = 0; dropped < kMaxDroppedPerRead; ++dropped) {
      IoStatus status = ReadOne(buffer, capacity, got);
      if (status != IoStatus::Done || !numbered_ || capacity == 0 || !systemReports_.test(buffer[0])) {
        return status;
      }
      *got = 0;
    }
    return IoStatus::WouldBlock;
  }

  IoStatus WriteReport(const std::uint8_t* report, std::size_t length) override {
    if (gone_) return IoStatus::Gone;
    if (write_) {
      if (!write_->finished.load(std::memory_order_acquire)) return IoStatus::WouldBlock;
      std::shared_ptr<OutputWrite> ended = std::move(write_);
      DrainWriteSignal();
      if (!ended->abandoned) {
        // The caller asks again for the report it handed over before.
        if (ended->written < 0) return Failure(ended->error);
        return static_cast<std::size_t>(ended->written) == ended->report.size() ? IoStatus::Done : IoStatus::Error;
      }
    }
    if (EarlierWritePending()) return IoStatus::WouldBlock;
    auto write = std::make_shared<OutputWrite>();
    write->report.assign(report, report + length);
    write->files = files_;
    try {
      std::thread([write] { write->Run(); }).detach();
    } catch (const std::system_error&) {
      return IoStatus::Error;
    }
    WritesInTheKernel::Set(node_, write);
    write_ = std::move(write);
    return IoStatus::WouldBlock;
  }

  void CancelWrite() override {
    if (write_) write_->abandoned = true;
    earlier_.reset();  // nothing of this connection's waits for it any more
  }

  bool FlushInput() override {
    std::uint8_t scratch[kFlushScratch];
    for (int i = 0; i < kMaxFlushReads; ++i) {
      std::size_t got = 0;
      IoStatus status = ReadOne(scratch, sizeof scratch, &got);
      if (status == IoStatus::WouldBlock) break;
      if (status != IoStatus::Done) return false;
    }
    return true;
  }

  // hidraw's queue has a fixed depth; there is nothing to set, and nothing to
  // refuse while the device is there.
  bool SetInputBufferCount(std::uint32_t count) override { return count > 0 && !gone_; }

  bool Readable() override { return gone_ || Ready(POLLIN); }
  bool Writable() override {
    if (gone_) return true;
    const std::shared_ptr<OutputWrite>& current = write_ ? write_ : earlier_;
    if (!current || current->finished.load(std::memory_order_acquire)) return true;
    // A write signals after it has finished, so a signal taken here while the
    // current one still runs came from one before it; left in place, it would
    // wake every wait at once.
    DrainWriteSignal(*current->files);
    return current->finished.load(std::memory_order_acquire);
  }

  // While an earlier connection's report holds the node, its end is what a
  // write waits for.
  int PollFd(bool forWrite) const override {
    if (!forWrite) return files_->node;
    return !write_ && earlier_ ? earlier_->files->writeDone : files_->writeDone;
  }

 private:
  IoStatus ReadOne(std::uint8_t* buffer, std::size_t capacity, std::size_t* got) {
    *got = 0;
    if (gone_) return IoStatus::Gone;
    // Without report ids hidraw leaves out the id byte that Windows puts
    // first (as 0); make room for it.
    const std::size_t prefix = numbered_ ? 0 : 1;
    // A read of 0 bytes would look like end of file; a report that does not
    // fit at all is still taken off the queue, through a byte of scratch.
    std::uint8_t scratch = 0;
    std::uint8_t* target = capacity > prefix ? buffer + prefix : &scratch;
    const std::size_t room = capacity > prefix ? capacity - prefix : 1;

    ssize_t n;
    do {
      n = ::read(files_->node, target, room);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Failure(errno);
    if (n == 0) return Gone();
    if (prefix && capacity > 0) buffer[0] = 0;
    *got = target == &scratch ? capacity : prefix + static_cast<std::size_t>(n);
    return IoStatus::Done;
  }

  bool Ready(short events) {
    pollfd p{files_->node, events, 0};
    int r;
    do {
      r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    // Hang-ups and errors count as ready, so that the next call finds out.
    return r > 0 && (p.revents & (events | POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  // Whether a report that another connection of the node left in the kernel
  // (one closed since, or one open beside this one) is still there; this
  // connection keeps it, and so the descriptor it signals, while it waits.
  bool EarlierWritePending() {
    earlier_ = WritesInTheKernel::Of(node_);
    return earlier_ != nullptr;
  }

  void DrainWriteSignal() { DrainWriteSignal(*files_); }
  static void DrainWriteSignal(const NodeFiles& files) {
    std::uint64_t count = 0;
    ssize_t n = ::read(files.writeDone, &count, sizeof count);
    (void)n;  // nothing to drain is fine too
  }

  IoStatus Failure(int error) {
    IoStatus status = StatusOfError(error);
    return status == IoStatus::Gone ? Gone() : status;
  }

  IoStatus Gone() {
    gone_ = true;
    return IoStatus::Gone;
  }

  std::shared_ptr<NodeFiles> files_;
  std::string node_;  // the node's sysfs path: which reports in the kernel are this node's
  bool numbered_;
  std::bitset<256> systemReports_;
  bool gone_ = false;
  std::shared_ptr<OutputWrite> write_;    // the report last handed to the kernel
  std::shared_ptr<OutputWrite> earlier_;  // another connection's report, that the next one waits for
  HidInterfaceInfo info_;
};

OpenError OpenErrorFor(int error) {
  switch (error) {
    case EACCES:
    case EPERM: return OpenError::AccessDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO: return OpenError::NotFound;
    default: return OpenError::Other;
  }
}

}  // namespace

std::unique_ptr<HidConnection> OpenHidrawNode(const HidrawNode& node, bool shareReadWrite, OpenError* error,
                                              int* systemError) {
  OpenError ignored;
  if (error == nullptr) error = &ignored;
  int ignoredErrno;
  if (systemError == nullptr) systemError = &ignoredErrno;
  *systemError = 0;

  // Where Windows would refuse: the node is nothing but the system's own
  // keyboard, mouse, pen or touch collections. Linux would let it open, and the
  // program would then talk to the keyboard instead of the interface it wants.
  if (node.keptBySystem) {
    *error = OpenError::AccessDenied;
    return nullptr;
  }

  int fd;
  do {
    fd = ::open(node.devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *systemError = errno;
    *error = OpenErrorFor(errno);
    return nullptr;
  }

  int locked;
  do {
    locked = ::flock(fd, (shareReadWrite ? LOCK_SH : LOCK_EX) | LOCK_NB);
  } while (locked < 0 && errno == EINTR);
  if (locked < 0) {
    *systemError = errno;
    *error = errno == EWOULDBLOCK ? OpenError::SharingViolation : OpenError::Other;
    ::close(fd);
    return nullptr;
  }

  const int writeDone = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (writeDone < 0) {
    *systemError = errno;
    *error = OpenError::Other;
    ::close(fd);
    return nullptr;
  }

  *error = OpenError::None;
  return std::make_unique<HidrawConnection>(std::make_shared<NodeFiles>(fd, writeDone), node);
}

}  // namespace devices
