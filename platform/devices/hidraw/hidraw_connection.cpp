#include "platform/devices/hidraw/hidraw_connection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace devices {
namespace {

// hidraw queues at most 64 reports per reader; draining a few times that many
// empties the queue even while the device keeps sending, and still ends.
constexpr int kMaxFlushReads = 256;
constexpr std::size_t kFlushScratch = 4096;

// How a removed device shows itself: the kernel answers EIO (reads) or ENODEV
// (writes), a hung-up node reads as end of file.
bool MeansGone(int error) { return error == EIO || error == ENODEV; }

class HidrawConnection final : public HidConnection {
 public:
  HidrawConnection(int fd, const HidrawNode& node) : fd_(fd), numbered_(node.numberedReports), info_(node.info) {}
  ~HidrawConnection() override { ::close(fd_); }

  HidrawConnection(const HidrawConnection&) = delete;
  HidrawConnection& operator=(const HidrawConnection&) = delete;

  const HidInterfaceInfo& Info() const override { return info_; }

  IoStatus ReadReport(std::uint8_t* buffer, std::size_t capacity, std::size_t* got) override {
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
      n = ::read(fd_, target, room);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Failure(errno);
    if (n == 0) return Gone();
    if (prefix && capacity > 0) buffer[0] = 0;
    *got = target == &scratch ? capacity : prefix + static_cast<std::size_t>(n);
    return IoStatus::Done;
  }

  IoStatus WriteReport(const std::uint8_t* report, std::size_t length) override {
    if (gone_) return IoStatus::Gone;
    ssize_t n;
    do {
      n = ::write(fd_, report, length);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return Failure(errno);
    return static_cast<std::size_t>(n) == length ? IoStatus::Done : IoStatus::Error;
  }

  bool FlushInput() override {
    std::uint8_t scratch[kFlushScratch];
    for (int i = 0; i < kMaxFlushReads; ++i) {
      std::size_t got = 0;
      IoStatus status = ReadReport(scratch, sizeof scratch, &got);
      if (status == IoStatus::WouldBlock) break;
      if (status != IoStatus::Done) return false;
    }
    return true;
  }

  // hidraw's queue has a fixed depth; there is nothing to set, and nothing to
  // refuse while the device is there.
  bool SetInputBufferCount(std::uint32_t count) override { return count > 0 && !gone_; }

  bool Readable() override { return gone_ || Ready(POLLIN); }
  bool Writable() override { return gone_ || Ready(POLLOUT); }

  int PollFd() const override { return fd_; }

 private:
  bool Ready(short events) {
    pollfd p{fd_, events, 0};
    int r;
    do {
      r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    // Hang-ups and errors count as ready, so that the next call finds out.
    return r > 0 && (p.revents & (events | POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  IoStatus Failure(int error) {
    if (error == EAGAIN || error == EWOULDBLOCK) return IoStatus::WouldBlock;
    if (MeansGone(error)) return Gone();
    return IoStatus::Error;
  }

  IoStatus Gone() {
    gone_ = true;
    return IoStatus::Gone;
  }

  int fd_;
  bool numbered_;
  bool gone_ = false;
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

std::unique_ptr<HidConnection> OpenHidrawNode(const HidrawNode& node, bool shareReadWrite, OpenError* error) {
  OpenError ignored;
  if (error == nullptr) error = &ignored;

  int fd;
  do {
    fd = ::open(node.devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    *error = OpenErrorFor(errno);
    return nullptr;
  }

  int locked;
  do {
    locked = ::flock(fd, (shareReadWrite ? LOCK_SH : LOCK_EX) | LOCK_NB);
  } while (locked < 0 && errno == EINTR);
  if (locked < 0) {
    *error = errno == EWOULDBLOCK ? OpenError::SharingViolation : OpenError::Other;
    ::close(fd);
    return nullptr;
  }

  *error = OpenError::None;
  return std::make_unique<HidrawConnection>(fd, node);
}

}  // namespace devices
