// SPDX-License-Identifier: MIT
// A device file: the kernel object behind a HANDLE from CreateFileA. It owns
// the open HID connection and carries its overlapped reads and writes, which
// complete as the device allows, in the order they were started. Internal to
// platform/win.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/devices/device_source.h"
#include "platform/win/kernel.h"
#include "platform/win/kernel/objects.h"

namespace win::kernel {

// Status values that OVERLAPPED::Internal takes, and the Windows error each
// one stands for.
constexpr ULONG_PTR kStatusSuccess = 0;
constexpr ULONG_PTR kStatusUnsuccessful = 0xC0000001;
constexpr ULONG_PTR kStatusDeviceNotConnected = 0xC000009D;
constexpr ULONG_PTR kStatusCancelled = 0xC0000120;
DWORD ErrorOfStatus(ULONG_PTR status);

class DeviceFile final : public Object {
 public:
  explicit DeviceFile(std::unique_ptr<devices::HidConnection> connection);

  // Closing a file cancels what it still has pending, as on Windows.
  void OnClose() override { CancelAll(); }

  devices::HidConnection& Connection() { return *connection_; }

  // Starts an overlapped operation; it completes at once if the device allows.
  void StartRead(OVERLAPPED* overlapped, BYTE* buffer, DWORD length);
  void StartWrite(OVERLAPPED* overlapped, const BYTE* report, DWORD length);

  // Carries the pending operations forward, waiting for the device in the given
  // direction, until `done` holds or the deadline passes. Returns `done()`.
  bool WaitUntil(bool forWrite, devices::TimePoint deadline, const std::function<bool()>& done);

  // Completes every pending operation as cancelled.
  void CancelAll();

  // Whether a pending operation signals `event` / uses `overlapped`, and in
  // which direction it goes.
  bool Awaits(HANDLE event, bool* forWrite) const;
  bool Runs(const OVERLAPPED* overlapped, bool* forWrite) const;

 private:
  struct PendingIo {
    OVERLAPPED* overlapped;
    HANDLE event;
    BYTE* buffer;             // where a read puts the report
    DWORD length;             // room for a read
    std::vector<BYTE> report;  // what a write sends, copied when it starts
  };

  bool FindPending(const std::function<bool(const PendingIo&)>& match, bool* forWrite) const;
  void Begin(PendingIo io, std::deque<PendingIo>& queue);
  void Progress();
  static void Complete(PendingIo& io, ULONG_PTR status, ULONG_PTR bytes);

  std::unique_ptr<devices::HidConnection> connection_;
  std::deque<PendingIo> reads_;
  std::deque<PendingIo> writes_;
};

// The device file with a pending operation that will signal `event`, if any.
std::shared_ptr<DeviceFile> FileAwaitedBy(HANDLE event, bool* forWrite);

}  // namespace win::kernel
