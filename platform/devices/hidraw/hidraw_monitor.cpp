// SPDX-License-Identifier: MIT
#include "platform/devices/hidraw/hidraw_monitor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace devices {
namespace {

// One call takes at most this many messages, so that a flood of uevents cannot
// hold the caller; the rest stay for the next call, and Fd() stays readable.
constexpr int kMaxMessagesPerCall = 1024;

bool Watch(int epoll, int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  return ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

}  // namespace

std::unique_ptr<HidrawMonitor> HidrawMonitor::Create(udev* context) {
  UdevMonitorPtr monitor(udev_monitor_new_from_netlink(context, "udev"));
  if (!monitor) return nullptr;
  if (udev_monitor_filter_add_match_subsystem_devtype(monitor.get(), "hidraw", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor.get()) < 0) {
    return nullptr;
  }
  int epoll = ::epoll_create1(EPOLL_CLOEXEC);
  int pending = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (epoll < 0 || pending < 0 || !Watch(epoll, udev_monitor_get_fd(monitor.get())) || !Watch(epoll, pending)) {
    if (epoll >= 0) ::close(epoll);
    if (pending >= 0) ::close(pending);
    return nullptr;
  }
  return std::unique_ptr<HidrawMonitor>(new HidrawMonitor(std::move(monitor), epoll, pending));
}

HidrawMonitor::HidrawMonitor(UdevMonitorPtr monitor, int epoll, int pending)
    : monitor_(std::move(monitor)), epoll_(epoll), pending_(pending) {}

HidrawMonitor::~HidrawMonitor() {
  ::close(epoll_);
  ::close(pending_);
}

std::vector<UdevDevicePtr> HidrawMonitor::Receive() {
  std::vector<UdevDevicePtr> devices;
  for (int i = 0; i < kMaxMessagesPerCall; ++i) {
    UdevDevicePtr device(udev_monitor_receive_device(monitor_.get()));
    if (!device) break;
    devices.push_back(std::move(device));
  }
  return devices;
}

void HidrawMonitor::SetPending(bool pending) {
  if (pending == raised_) return;
  std::uint64_t value = 1;
  ssize_t n = pending ? ::write(pending_, &value, sizeof value) : ::read(pending_, &value, sizeof value);
  (void)n;  // a full or empty counter is the state asked for anyway
  raised_ = pending;
}

}  // namespace devices
