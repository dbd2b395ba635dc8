// SPDX-License-Identifier: MIT
// Simulated devices described by a file, which plugs and unplugs them as the
// file changes.
#include <algorithm>
#include <utility>

#include "platform/devices/sim/file_watch.h"
#include "platform/devices/sim/sim_file.h"
#include "platform/devices/sim/sim_source.h"

namespace devices {
namespace {

class SimFileSource final : public DeviceSource {
 public:
  explicit SimFileSource(const std::string& path) : path_(path), watch_(path) {
    if (auto devices = ReadSimFile(path_)) Apply(*devices);
    sim_.TakeEvents();  // the devices were there before the program started
  }

  std::vector<HidInterfaceInfo> Enumerate() override { return sim_.Enumerate(); }

  std::unique_ptr<HidConnection> Open(const std::string& name, bool shareReadWrite,
                                      OpenError* error) override {
    return sim_.Open(name, shareReadWrite, error);
  }

  bool Wait(HidConnection& connection, bool forWrite, TimePoint deadline) override {
    return sim_.Wait(connection, forWrite, deadline);
  }

  int EventFd() const override { return watch_.Fd(); }

  std::vector<DeviceEvent> TakeEvents() override {
    if (watch_.TakeChange()) {
      if (auto devices = ReadSimFile(path_)) Apply(*devices);
    }
    return sim_.TakeEvents();
  }

 private:
  struct Plugged {
    SimDevice device;
    SimSource::DeviceId id;
  };

  // Brings the plugged devices in line with the description.
  void Apply(const std::vector<SimFileDevice>& described) {
    std::vector<Plugged> before = std::exchange(plugged_, {});
    std::vector<const SimFileDevice*> added;
    for (const SimFileDevice& wanted : described) {
      auto same = std::find_if(before.begin(), before.end(),
                               [&](const Plugged& p) { return p.device == wanted.device; });
      if (same == before.end()) {
        added.push_back(&wanted);
        continue;
      }
      plugged_.push_back(std::move(*same));
      before.erase(same);
      Hold(plugged_.back().id, wanted.holders);
    }
    for (const Plugged& gone : before) sim_.Unplug(gone.id);
    for (const SimFileDevice* wanted : added) {
      plugged_.push_back({wanted->device, sim_.Plug(wanted->device)});
      Hold(plugged_.back().id, wanted->holders);
    }
  }

  void Hold(SimSource::DeviceId id, const std::vector<SimHolder>& holders) {
    std::vector<std::string> names = sim_.InterfaceNames(id);
    for (std::size_t k = 0; k < names.size() && k < holders.size(); ++k) {
      sim_.HoldByAnotherProcess(names[k], holders[k]);
    }
  }

  const std::string path_;
  FileWatch watch_;  // before the first reading, so that no change is missed
  SimSource sim_;
  std::vector<Plugged> plugged_;  // in the order they were plugged
};

}  // namespace

std::unique_ptr<DeviceSource> CreateSimSourceFromFile(const std::string& path) {
  return std::make_unique<SimFileSource>(path);
}

}  // namespace devices
