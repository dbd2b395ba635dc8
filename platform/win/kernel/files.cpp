// SPDX-License-Identifier: MIT
// CreateFileA, ReadFile, WriteFile, GetOverlappedResult and CancelIo over the
// device files of device_file.h.
#include <memory>

#include "platform/devices/device_log.h"
#include "platform/devices/device_source.h"
#include "platform/win/kernel.h"
#include "platform/win/kernel/device_file.h"

namespace {

using win::kernel::DeviceFile;

DWORD ErrorOfOpen(devices::OpenError error) {
  switch (error) {
    case devices::OpenError::NotFound: return ERROR_FILE_NOT_FOUND;
    case devices::OpenError::SharingViolation: return ERROR_SHARING_VIOLATION;
    case devices::OpenError::AccessDenied: return ERROR_ACCESS_DENIED;
    default: return ERROR_GEN_FAILURE;
  }
}

std::shared_ptr<DeviceFile> FileOf(HANDLE file) {
  auto found = win::kernel::FindAs<DeviceFile>(file);
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}

// The outcome of a completed operation, as ReadFile, WriteFile and
// GetOverlappedResult report it.
BOOL Outcome(const OVERLAPPED* overlapped, LPDWORD bytes) {
  if (bytes != nullptr) *bytes = static_cast<DWORD>(overlapped->InternalHigh);
  if (overlapped->Internal == win::kernel::kStatusSuccess) return TRUE;
  SetLastError(win::kernel::ErrorOfStatus(overlapped->Internal));
  return FALSE;
}

// Starts an overlapped read or write with `start` and reports how it began:
// done at once, pending (ERROR_IO_PENDING) or failed.
template <class Start>
BOOL StartOverlapped(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytes, Start start) {
  if (bytes != nullptr) *bytes = 0;
  auto device = FileOf(file);
  if (!device) return FALSE;
  if (overlapped == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  start(*device);
  if (overlapped->Internal == STATUS_PENDING) {
    SetLastError(ERROR_IO_PENDING);
    return FALSE;
  }
  return Outcome(overlapped, bytes);
}

}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                          DWORD creationDisposition, DWORD, HANDLE) {
  if (fileName == nullptr || creationDisposition != OPEN_EXISTING) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  // Sharing less than both reading and writing conflicts with every other
  // holder, so it is asked for as exclusive use.
  const DWORD both = FILE_SHARE_READ | FILE_SHARE_WRITE;
  bool shared = (shareMode & both) == both;
  devices::OpenError error = devices::OpenError::Other;
  std::unique_ptr<devices::HidConnection> connection =
      devices::CurrentSource().Open(fileName, shared, &error);
  if (!connection) {
    SetLastError(ErrorOfOpen(error));
    devices::Trace("open %s (%s): error %lu", fileName, shared ? "shared" : "exclusive",
                   static_cast<unsigned long>(GetLastError()));
    return INVALID_HANDLE_VALUE;
  }
  devices::Trace("open %s (%s): input %u, output %u bytes", fileName, shared ? "shared" : "exclusive",
                 connection->Info().inputReportLength, connection->Info().outputReportLength);
  HANDLE handle = win::kernel::Insert(std::make_shared<DeviceFile>(std::move(connection)));
  SetLastError(ERROR_SUCCESS);
  return handle;
}

BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped) {
  return StartOverlapped(file, overlapped, bytesRead, [&](DeviceFile& device) {
    device.StartRead(overlapped, static_cast<BYTE*>(buffer), bytesToRead);
  });
}

BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped) {
  return StartOverlapped(file, overlapped, bytesWritten, [&](DeviceFile& device) {
    device.StartWrite(overlapped, static_cast<const BYTE*>(buffer), bytesToWrite);
  });
}

BOOL WINAPI GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred,
                                BOOL wait) {
  auto device = FileOf(file);
  if (!device) return FALSE;
  if (overlapped == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  bool forWrite = false;
  if (wait && device->Runs(overlapped, &forWrite)) {
    device->WaitUntil(forWrite, devices::TimePoint::max(),
                      [&] { return HasOverlappedIoCompleted(overlapped); });
  }
  if (!HasOverlappedIoCompleted(overlapped)) {
    SetLastError(ERROR_IO_INCOMPLETE);
    return FALSE;
  }
  return Outcome(overlapped, bytesTransferred);
}

BOOL WINAPI CancelIo(HANDLE file) {
  auto device = FileOf(file);
  if (!device) return FALSE;
  device->CancelAll();
  return TRUE;
}
