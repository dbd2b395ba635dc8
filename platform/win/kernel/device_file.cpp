// SPDX-License-Identifier: MIT
#include "platform/win/kernel/device_file.h"

#include <cstring>
#include <utility>

#include "platform/devices/device_log.h"

namespace win::kernel {
namespace {

ULONG_PTR StatusOf(devices::IoStatus status) {
  switch (status) {
    case devices::IoStatus::Done: return kStatusSuccess;
    case devices::IoStatus::Gone: return kStatusDeviceNotConnected;
    default: return kStatusUnsuccessful;
  }
}

// One line of the device trace for a finished read or write.
void TraceIo(const char* what, devices::IoStatus status, const BYTE* bytes, std::size_t length) {
  if (!devices::TraceEnabled()) return;
  switch (status) {
    case devices::IoStatus::Done: devices::Trace("%s %s", what, devices::HexBytes(bytes, length).c_str()); break;
    case devices::IoStatus::Gone: devices::Trace("%s: the device is gone", what); break;
    default: devices::Trace("%s: failed", what); break;
  }
}

}  // namespace

DWORD ErrorOfStatus(ULONG_PTR status) {
  switch (status) {
    case kStatusSuccess: return ERROR_SUCCESS;
    case kStatusDeviceNotConnected: return ERROR_DEVICE_NOT_CONNECTED;
    case kStatusCancelled: return ERROR_OPERATION_ABORTED;
    default: return ERROR_GEN_FAILURE;
  }
}

DeviceFile::DeviceFile(std::unique_ptr<devices::HidConnection> connection)
    : connection_(std::move(connection)) {}

void DeviceFile::StartRead(OVERLAPPED* overlapped, BYTE* buffer, DWORD length) {
  Begin(PendingIo{overlapped, overlapped->hEvent, buffer, length, {}}, reads_);
}

void DeviceFile::StartWrite(OVERLAPPED* overlapped, const BYTE* report, DWORD length) {
  Begin(PendingIo{overlapped, overlapped->hEvent, nullptr, 0, std::vector<BYTE>(report, report + length)},
        writes_);
}

void DeviceFile::Begin(PendingIo io, std::deque<PendingIo>& queue) {
  // A new operation starts with its event reset, so that a signal left over
  // from an earlier one cannot be mistaken for its completion.
  if (auto event = FindAs<Event>(io.event)) event->Reset();
  io.overlapped->Internal = STATUS_PENDING;
  io.overlapped->InternalHigh = 0;
  queue.push_back(std::move(io));
  Progress();
}

void DeviceFile::Progress() {
  while (!reads_.empty()) {
    PendingIo& io = reads_.front();
    std::size_t got = 0;
    devices::IoStatus status = connection_->ReadReport(io.buffer, io.length, &got);
    if (status == devices::IoStatus::WouldBlock) break;
    TraceIo("read", status, io.buffer, got);
    Complete(io, StatusOf(status), got);
    reads_.pop_front();
  }
  while (!writes_.empty()) {
    PendingIo& io = writes_.front();
    devices::IoStatus status = connection_->WriteReport(io.report.data(), io.report.size());
    if (status == devices::IoStatus::WouldBlock) break;
    TraceIo("wrote", status, io.report.data(), io.report.size());
    Complete(io, StatusOf(status), status == devices::IoStatus::Done ? io.report.size() : 0);
    writes_.pop_front();
  }
}

void DeviceFile::Complete(PendingIo& io, ULONG_PTR status, ULONG_PTR bytes) {
  io.overlapped->Internal = status;
  io.overlapped->InternalHigh = bytes;
  SignalEvent(io.event);
}

bool DeviceFile::WaitUntil(bool forWrite, devices::TimePoint deadline,
                           const std::function<bool()>& done) {
  for (;;) {
    Progress();
    if (done()) return true;
    // A device can be ready again and again without completing anything (a
    // node that keeps bringing reports that are not the reader's), so the
    // deadline is looked at on every round, not only when the device is quiet.
    if (devices::Now() >= deadline) return false;
    devices::CurrentSource().Wait(*connection_, forWrite, deadline);
  }
}

void DeviceFile::CancelAll() {
  if (!writes_.empty()) connection_->CancelWrite();
  if (!reads_.empty() || !writes_.empty()) {
    devices::Trace("%s: %zu read(s) and %zu write(s) cancelled", connection_->Info().name.c_str(), reads_.size(),
                   writes_.size());
  }
  for (auto* queue : {&reads_, &writes_}) {
    for (PendingIo& io : *queue) Complete(io, kStatusCancelled, 0);
    queue->clear();
  }
}

bool DeviceFile::FindPending(const std::function<bool(const PendingIo&)>& match,
                             bool* forWrite) const {
  for (bool writing : {false, true}) {
    for (const PendingIo& io : writing ? writes_ : reads_) {
      if (match(io)) {
        *forWrite = writing;
        return true;
      }
    }
  }
  return false;
}

bool DeviceFile::Awaits(HANDLE event, bool* forWrite) const {
  return FindPending([&](const PendingIo& io) { return io.event == event; }, forWrite);
}

bool DeviceFile::Runs(const OVERLAPPED* overlapped, bool* forWrite) const {
  return FindPending([&](const PendingIo& io) { return io.overlapped == overlapped; }, forWrite);
}

std::shared_ptr<DeviceFile> FileAwaitedBy(HANDLE event, bool* forWrite) {
  std::shared_ptr<DeviceFile> found;
  ForEach([&](HANDLE, const std::shared_ptr<Object>& object) {
    auto file = std::dynamic_pointer_cast<DeviceFile>(object);
    if (!found && file && file->Awaits(event, forWrite)) found = file;
  });
  return found;
}

}  // namespace win::kernel
