// SPDX-License-Identifier: MIT
#include "platform/devices/sim/sim_source.h"

#include "platform/devices/sim/sim_frame_log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <utility>

namespace devices {
namespace {

class SimConnection;

// A plugged interface. Connections and scheduled deliveries hold it, so it
// outlives its unplugging and the source.
struct InterfaceState final : SimFirmwareHost, std::enable_shared_from_this<InterfaceState> {
  HidInterfaceInfo info;
  SimInterface config;
  SimSource::DeviceId device = 0;
  bool present = true;
  SimHolder holder = SimHolder::Nobody;
  std::unique_ptr<SimFirmware> firmware;
  std::vector<SimConnection*> connections;
  std::vector<SimReport> outputReports;
  TimePoint busyUntil{};

  void SendInputReport(SimReport report) override {
    if (config.faults.silent) return;
    if (config.faults.garbled) {
      for (std::size_t i = 1; i < report.size(); ++i) report[i] = static_cast<std::uint8_t>(~report[i]);
    }
    DeliverAfter(config.replyLatency, std::move(report));
  }

  std::uint16_t InputReportLength() const override { return config.inputReportLength; }

  void DeliverAfter(Millis delay, SimReport report);
  void Deliver(const SimReport& report);
  void TakeOutputReport(const std::uint8_t* report, std::size_t length);
  void ScheduleForeignReport();
};

class SimConnection final : public HidConnection {
 public:
  SimConnection(std::shared_ptr<InterfaceState> state, bool exclusive)
      : state_(std::move(state)), exclusive_(exclusive) {
    state_->connections.push_back(this);
  }
  ~SimConnection() override { std::erase(state_->connections, this); }

  bool Exclusive() const { return exclusive_; }

  void Queue(const SimReport& report) {
    queue_.push_back(report);
    while (queue_.size() > capacity_) queue_.pop_front();  // the oldest report is lost
  }

  const HidInterfaceInfo& Info() const override { return state_->info; }

  IoStatus ReadReport(std::uint8_t* buffer, std::size_t capacity, std::size_t* got) override {
    *got = 0;
    if (!state_->present) return IoStatus::Gone;
    if (queue_.empty()) return IoStatus::WouldBlock;
    const SimReport& report = queue_.front();
    *got = std::min(report.size(), capacity);
    std::copy_n(report.begin(), *got, buffer);
    queue_.pop_front();
    return IoStatus::Done;
  }

  IoStatus WriteReport(const std::uint8_t* report, std::size_t length) override {
    if (!state_->present) return IoStatus::Gone;
    if (state_->config.outputReportLength == 0 || length == 0) return IoStatus::Error;
    if (!Writable()) return IoStatus::WouldBlock;
    state_->TakeOutputReport(report, length);
    return IoStatus::Done;
  }

  bool FlushInput() override {
    if (!state_->present) return false;
    queue_.clear();
    return true;
  }

  bool SetInputBufferCount(std::uint32_t count) override {
    if (!state_->present || count < 2 || count > 512) return false;
    capacity_ = count;
    while (queue_.size() > capacity_) queue_.pop_front();
    return true;
  }

  bool Readable() override { return !state_->present || !queue_.empty(); }

  bool Writable() override {
    return !state_->present || (!state_->config.faults.refuseWrites && Now() >= state_->busyUntil);
  }

 private:
  std::shared_ptr<InterfaceState> state_;
  bool exclusive_;
  std::deque<SimReport> queue_;
  std::size_t capacity_ = 32;
};

void InterfaceState::DeliverAfter(Millis delay, SimReport report) {
  if (delay <= Millis(0)) {
    Deliver(report);
    return;
  }
  std::weak_ptr<InterfaceState> weak = weak_from_this();
  Schedule(Now() + delay, [weak, report = std::move(report)] {
    if (auto state = weak.lock()) state->Deliver(report);
  });
}

// Reports reach only the handles open at the time, as with a real device.
void InterfaceState::Deliver(const SimReport& report) {
  if (!present) return;
  for (SimConnection* connection : connections) connection->Queue(report);
}

void InterfaceState::TakeOutputReport(const std::uint8_t* report, std::size_t length) {
  outputReports.emplace_back(report, report + length);
  if (!config.frameLog.empty()) AppendToFrameLog(config.frameLog, outputReports.back());
  if (config.writeTime > Millis(0)) {
    busyUntil = Now() + config.writeTime;
    Schedule(busyUntil, [] {});  // so that a wait for writing wakes when the interface is free
  }
  if (firmware) firmware->OnOutputReport(outputReports.back(), *this);
}

// Each foreign report schedules the next, for as long as the interface is plugged.
void InterfaceState::ScheduleForeignReport() {
  const SimFaults& faults = config.faults;
  if (faults.foreignReportId < 0 || faults.foreignReportId > 0xFF) return;
  std::weak_ptr<InterfaceState> weak = weak_from_this();
  Schedule(Now() + std::max(faults.foreignReportInterval, Millis(1)), [weak] {
    auto state = weak.lock();
    if (!state || !state->present) return;
    SimReport report(std::max<std::size_t>(state->config.inputReportLength, 1), 0);
    report[0] = static_cast<std::uint8_t>(state->config.faults.foreignReportId);
    state->Deliver(report);
    state->ScheduleForeignReport();
  });
}

}  // namespace

struct SimSource::State {
  std::vector<std::shared_ptr<InterfaceState>> interfaces;  // present ones, in enumeration order
  std::vector<DeviceEvent> events;
  DeviceId nextDevice = 1;

  std::shared_ptr<InterfaceState> Find(const std::string& name) const {
    for (const auto& state : interfaces) {
      if (state->info.name == name) return state;
    }
    return nullptr;
  }
};

SimSource::SimSource() : state_(std::make_shared<State>()) {}

SimSource::~SimSource() {
  // Connections may outlive the source; they find their devices gone.
  for (const auto& state : state_->interfaces) state->present = false;
}

SimSource::DeviceId SimSource::Plug(const SimDevice& device) {
  DeviceId id = state_->nextDevice++;
  const bool composite = device.interfaces.size() > 1;
  for (const SimInterface& config : device.interfaces) {
    auto state = std::make_shared<InterfaceState>();
    state->config = config;
    state->device = id;
    char instance[32];
    std::snprintf(instance, sizeof instance, "7&%x&0&%04d", static_cast<unsigned>(id),
                  config.number % 10000);
    HidInterfaceInfo& info = state->info;
    info.name = !config.name.empty() ? config.name
                                     : MakeInterfaceName(device.vendorId, device.productId,
                                                         composite ? config.number : -1, instance);
    info.vendorId = device.vendorId;
    info.productId = device.productId;
    info.versionNumber = device.versionNumber;
    info.serialState = device.serialState;
    info.serial = device.serial;
    info.inputReportLength = config.inputReportLength;
    info.outputReportLength = config.outputReportLength;
    if (!config.firmware.empty()) state->firmware = CreateSimFirmware(config.firmware, config.settings);
    state->ScheduleForeignReport();
    state_->events.push_back({DeviceEventKind::Arrival, info.name});
    state_->interfaces.push_back(std::move(state));
  }
  return id;
}

void SimSource::Unplug(DeviceId device) {
  auto& interfaces = state_->interfaces;
  for (auto it = interfaces.begin(); it != interfaces.end();) {
    if ((*it)->device != device) {
      ++it;
      continue;
    }
    (*it)->present = false;
    state_->events.push_back({DeviceEventKind::Removal, (*it)->info.name});
    it = interfaces.erase(it);
  }
}

std::vector<std::string> SimSource::InterfaceNames(DeviceId device) const {
  std::vector<std::string> names;
  for (const auto& state : state_->interfaces) {
    if (state->device == device) names.push_back(state->info.name);
  }
  return names;
}

void SimSource::HoldByAnotherProcess(const std::string& name, SimHolder holder) {
  if (auto state = state_->Find(name)) state->holder = holder;
}

void SimSource::SendInputReport(const std::string& name, SimReport report) {
  if (auto state = state_->Find(name)) state->DeliverAfter(state->config.replyLatency, std::move(report));
}

std::vector<SimReport> SimSource::OutputReports(const std::string& name) const {
  auto state = state_->Find(name);
  return state ? state->outputReports : std::vector<SimReport>{};
}

SimFirmware* SimSource::Firmware(const std::string& name) const {
  auto state = state_->Find(name);
  return state ? state->firmware.get() : nullptr;
}

std::vector<HidInterfaceInfo> SimSource::Enumerate() {
  std::vector<HidInterfaceInfo> infos;
  for (const auto& state : state_->interfaces) infos.push_back(state->info);
  return infos;
}

std::unique_ptr<HidConnection> SimSource::Open(const std::string& name, bool shareReadWrite,
                                               OpenError* error) {
  auto fail = [error](OpenError why) {
    if (error) *error = why;
    return nullptr;
  };
  auto state = state_->Find(name);
  if (!state) return fail(OpenError::NotFound);
  if (state->config.accessDenied) return fail(OpenError::AccessDenied);
  bool heldExclusively = state->holder == SimHolder::ExclusiveUse ||
                         std::any_of(state->connections.begin(), state->connections.end(),
                                     [](const SimConnection* c) { return c->Exclusive(); });
  bool held = state->holder != SimHolder::Nobody || !state->connections.empty();
  if (shareReadWrite ? heldExclusively : held) return fail(OpenError::SharingViolation);
  if (error) *error = OpenError::None;
  return std::make_unique<SimConnection>(state, !shareReadWrite);
}

bool SimSource::Wait(HidConnection& connection, bool forWrite, TimePoint deadline) {
  return SleepUntil(deadline, [&] { return forWrite ? connection.Writable() : connection.Readable(); });
}

std::vector<DeviceEvent> SimSource::TakeEvents() { return std::exchange(state_->events, {}); }

}  // namespace devices
