// SPDX-License-Identifier: MIT
// Payload bytes through an open record, in reports with id 0x3F: byte 0 the
// report id, byte 1 the number of payload bytes that follow.
#include <cstring>

#include "hid/hid_device.h"
#include "platform/win/hidsdi.h"

namespace {

const BYTE kReportId = 0x3F;
const WORD kMaxPayloadPerReport = 62;
const DWORD kOutputReportBufferSize = 256;

// A report with nothing for us (another report id, or no payload) is dropped
// and the next one awaited with a fresh time-out: one node carries every
// report of its interface, so a reply may come behind any number of others.
// A device that never stops sending them must not hold the read for ever,
// though: the reports that bring nothing hold it at most this many read
// time-outs past the start of the read or the last report that brought
// payload. A reply within the time-out is always taken.
const DWORD kEmptyReportTimeouts = 2;

// Cancels the pending operation and waits until its cancellation has
// completed, so that its buffer, OVERLAPPED and event are free again.
void CancelPending(HidDevice* dev, OVERLAPPED* overlapped) {
  DWORD ignored = 0;
  CancelIo(dev->hDevice);
  GetOverlappedResult(dev->hDevice, overlapped, &ignored, TRUE);
}

// Completes an overlapped ReadFile or WriteFile whose call returned `started`:
// waits at most `timeout` ms when it is pending. HID_OK with the bytes moved in
// `*transferred`, HID_ERR_TIMEOUT (cancelled) or HID_ERR_IO. An operation that
// completes with an error (the device went away meanwhile) is HID_ERR_IO.
HidStatus FinishOverlapped(HidDevice* dev, BOOL started, OVERLAPPED* overlapped, DWORD timeout,
                           DWORD* transferred) {
  if (started) return HID_OK;
  if (GetLastError() != ERROR_IO_PENDING) return HID_ERR_IO;
  switch (WaitForSingleObject(overlapped->hEvent, timeout)) {
    case WAIT_OBJECT_0:
      return GetOverlappedResult(dev->hDevice, overlapped, transferred, FALSE) ? HID_OK : HID_ERR_IO;
    case WAIT_TIMEOUT:
      CancelPending(dev, overlapped);
      return HID_ERR_TIMEOUT;
    default:
      CancelPending(dev, overlapped);
      return HID_ERR_IO;
  }
}

// Waits at most `timeout` ms for the next input report, into inputBuffer;
// `*length` receives its length in bytes.
HidStatus ReadReport(HidDevice* dev, DWORD timeout, DWORD* length) {
  DWORD toRead = dev->wInputReportLength;
  if (toRead > sizeof dev->inputBuffer) toRead = sizeof dev->inputBuffer;
  *length = 0;
  BOOL started = ReadFile(dev->hDevice, dev->inputBuffer, toRead, length, &dev->ovRead);
  return FinishOverlapped(dev, started, &dev->ovRead, timeout, length);
}

// The wait for the next input report: the read time-out, cut to what is left
// of the bound for reports that bring nothing, counted from `since`. FALSE
// when nothing is left of it.
BOOL NextReportTimeout(const HidDevice* dev, DWORD since, DWORD* timeout) {
  *timeout = dev->dwReadTimeout;
  if (*timeout == INFINITE) return TRUE;
  unsigned long long bound = static_cast<unsigned long long>(*timeout) * kEmptyReportTimeouts;
  DWORD spent = GetTickCount() - since;
  if (spent > bound) return FALSE;
  if (bound - spent < *timeout) *timeout = static_cast<DWORD>(bound - spent);
  return TRUE;
}

}  // namespace

HidStatus HidDevice_Write(HidDevice* dev, const BYTE* data, WORD len) {
  HidStatus status = HID_OK;
  WORD remaining = len;
  BYTE report[kOutputReportBufferSize];
  while (remaining > 0 && status == HID_OK) {
    WORD n = remaining < kMaxPayloadPerReport ? remaining : kMaxPayloadPerReport;
    std::memset(report, 0, sizeof report);
    report[0] = kReportId;
    report[1] = static_cast<BYTE>(n);
    std::memcpy(report + 2, data, n);
    data += n;
    remaining -= n;

    if (!dev->bOpened) {
      status = HID_ERR_NOT_OPEN;
      break;
    }
    // A report that cannot hold its count byte and payload, or that is longer
    // than the buffer it is built in, is not sent: the device would take a cut
    // or overrun report for a whole one.
    if (dev->wOutputReportLength < n + 2 || dev->wOutputReportLength > sizeof report) {
      status = HID_ERR_IO;
      break;
    }
    DWORD written = 0;
    BOOL started = WriteFile(dev->hDevice, report, dev->wOutputReportLength, &written, &dev->ovWrite);
    status = FinishOverlapped(dev, started, &dev->ovWrite, dev->dwWriteTimeout, &written);
  }
  return status;
}

HidStatus HidDevice_Read(HidDevice* dev, BYTE* out, DWORD len, DWORD* got) {
  HidStatus status = HID_OK;
  DWORD remaining = len;
  DWORD received = 0;  // payload bytes from reports read in this call

  // Waiting bytes first.
  if (dev->wBufferedBytes > remaining) {
    std::memcpy(out, dev->inputBuffer, remaining);
    dev->wBufferedBytes = static_cast<WORD>(dev->wBufferedBytes - remaining);
    std::memmove(dev->inputBuffer, dev->inputBuffer + remaining, dev->wBufferedBytes);
    remaining = 0;
  } else if (dev->wBufferedBytes > 0) {
    std::memcpy(out, dev->inputBuffer, dev->wBufferedBytes);
    remaining -= dev->wBufferedBytes;
    dev->wBufferedBytes = 0;
  }

  DWORD since = GetTickCount();  // the start of the read, or the last report with payload
  while (remaining > 0 && status == HID_OK) {
    if (!dev->bOpened) {
      status = HID_ERR_NOT_OPEN;
      break;
    }
    DWORD timeout = 0;
    DWORD length = 0;
    HidStatus report = NextReportTimeout(dev, since, &timeout) ? ReadReport(dev, timeout, &length)
                                                              : HID_ERR_TIMEOUT;
    if (report == HID_ERR_TIMEOUT) {
      if (received == 0) status = HID_ERR_TIMEOUT;
      break;
    }
    if (report != HID_OK) {
      status = report;
      break;
    }

    // The count byte is trusted only as far as the report reaches.
    DWORD n = 0;
    if (length >= 2 && dev->inputBuffer[0] == kReportId) {
      n = dev->inputBuffer[1];
      if (n > length - 2) n = length - 2;
    }
    if (n == 0) continue;
    received += n;
    since = GetTickCount();

    BYTE* destination = out + (len - remaining);
    if (n > remaining) {
      std::memcpy(destination, dev->inputBuffer + 2, remaining);
      dev->wBufferedBytes = static_cast<WORD>(n - remaining);
      std::memmove(dev->inputBuffer, dev->inputBuffer + 2 + remaining, dev->wBufferedBytes);
      remaining = 0;
    } else {
      std::memcpy(destination, dev->inputBuffer + 2, n);
      dev->wBufferedBytes = 0;
      remaining -= n;
    }
  }

  *got = len - remaining;
  return status;
}

HidStatus HidDevice_FlushQueue(HidDevice* dev) {
  dev->wBufferedBytes = 0;
  if (HidD_FlushQueue(dev->hDevice)) return HID_OK;
  return GetLastError() == ERROR_INVALID_HANDLE ? HID_ERR_SYSTEM : HID_ERR_OTHER;
}
