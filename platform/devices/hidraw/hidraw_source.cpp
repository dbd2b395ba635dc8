// SPDX-License-Identifier: MIT
#include "platform/devices/hidraw/hidraw_source.h"

#include <poll.h>

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/devices/device_log.h"
#include "platform/devices/hidraw/hidraw_connection.h"
#include "platform/devices/hidraw/hidraw_monitor.h"
#include "platform/devices/hidraw/hidraw_nodes.h"

namespace devices {
namespace {

// Callers walk the interfaces by index and enumerate afresh for each index
// (128 times for one census), so one scan of sysfs serves them all. udev's
// news clears it at once; the age limit bounds how stale it can get where no
// news comes (no udev daemon running, as in some containers).
constexpr Millis kScanLifetime{1000};

class HidrawSource final : public DeviceSource {
 public:
  HidrawSource() : udev_(udev_new()) {
    if (udev_) monitor_ = HidrawMonitor::Create(udev_.get());
  }

  std::vector<HidInterfaceInfo> Enumerate() override {
    std::vector<HidInterfaceInfo> list;
    for (const HidrawNode& node : Nodes()) list.push_back(node.info);
    return list;
  }

  std::unique_ptr<HidConnection> Open(const std::string& name, bool shareReadWrite, OpenError* error) override {
    const unsigned scansBefore = scans_;
    const HidrawNode* node = Find(name);
    if (node == nullptr && scans_ == scansBefore) {
      // The kept scan may predate the interface's arrival.
      scanned_ = false;
      node = Find(name);
    }
    if (node == nullptr) {
      if (error) *error = OpenError::NotFound;
      return nullptr;
    }
    OpenError why = OpenError::Other;
    int systemError = 0;
    std::unique_ptr<HidConnection> connection = OpenHidrawNode(*node, shareReadWrite, &why, &systemError);
    if (why == OpenError::NotFound) scanned_ = false;  // the node went away
    if (node->keptBySystem) Trace("%s: refused, the system keeps its collections", node->devnode.c_str());
    // Permissions, not the system's rule: say so once while it stays plugged in.
    if (why == OpenError::AccessDenied && systemError != 0 && accessReported_.insert(name).second) {
      ReportAccessProblem({name, node->devnode, systemError});
    }
    if (error) *error = why;
    return connection;
  }

  bool Wait(HidConnection& connection, bool forWrite, TimePoint deadline) override {
    // The caller comes here after a look at the connection found nothing for
    // it, yet the node may be readable all the same, and stay so: a device
    // that keeps sending its keyboard's reports, which the connection drops.
    // The wait would then end at once every time without blocking, and with
    // it the display's part of blocking: so it passes through once first.
    RunBlockerOnce();
    auto ready = [&] { return forWrite ? connection.Writable() : connection.Readable(); };
    return SleepUntil(deadline, ready, WaitFd{connection.PollFd(forWrite), POLLIN});
  }

  int EventFd() const override { return monitor_ ? monitor_->Fd() : -1; }

  std::vector<DeviceEvent> TakeEvents() override {
    TakeNews();
    std::vector<DeviceEvent> events = std::move(pending_);
    pending_.clear();
    if (monitor_) monitor_->SetPending(false);
    return events;
  }

 private:
  const std::vector<HidrawNode>& Nodes() {
    TakeNews();
    if (!scanned_ || Now() - scanTime_ >= kScanLifetime) {
      nodes_ = udev_ ? ScanHidrawNodes(udev_.get()) : std::vector<HidrawNode>{};
      scanned_ = true;
      scanTime_ = Now();
      ++scans_;
      if (monitor_) {
        for (const HidrawNode& node : nodes_) namesBySyspath_[node.syspath] = node.info.name;
      }
    }
    return nodes_;
  }

  const HidrawNode* Find(const std::string& name) {
    const std::vector<HidrawNode>& nodes = Nodes();
    auto it = std::find_if(nodes.begin(), nodes.end(), [&](const HidrawNode& n) { return n.info.name == name; });
    return it == nodes.end() ? nullptr : &*it;
  }

  // Turns what udev announced since the last look into notices, and drops the
  // scan if anything changed. A removed node's sysfs entry is already gone, so
  // its name comes from the scan or the arrival that showed it.
  void TakeNews() {
    if (!monitor_) return;
    for (UdevDevicePtr& device : monitor_->Receive()) {
      scanned_ = false;
      const char* action = udev_device_get_action(device.get());
      const char* syspath = udev_device_get_syspath(device.get());
      if (action == nullptr || syspath == nullptr) continue;
      if (std::strcmp(action, "add") == 0) {
        HidrawNode node;
        if (!DescribeHidrawNode(device.get(), &node)) continue;  // gone again already
        namesBySyspath_[node.syspath] = node.info.name;
        pending_.push_back({DeviceEventKind::Arrival, node.info.name});
      } else if (std::strcmp(action, "remove") == 0) {
        auto it = namesBySyspath_.find(syspath);
        if (it == namesBySyspath_.end()) continue;
        pending_.push_back({DeviceEventKind::Removal, it->second});
        accessReported_.erase(it->second);
        namesBySyspath_.erase(it);
      }
    }
    monitor_->SetPending(!pending_.empty());
  }

  UdevPtr udev_;
  std::unique_ptr<HidrawMonitor> monitor_;
  std::vector<HidrawNode> nodes_;
  bool scanned_ = false;
  TimePoint scanTime_{};
  unsigned scans_ = 0;
  std::unordered_map<std::string, std::string> namesBySyspath_;
  // Interfaces whose refused access has been reported (names are unique per
  // plug-in: they carry the kernel's sequence number of the HID device).
  std::unordered_set<std::string> accessReported_;
  std::vector<DeviceEvent> pending_;
};

}  // namespace

std::unique_ptr<DeviceSource> CreateHidrawSource() { return std::make_unique<HidrawSource>(); }

}  // namespace devices
