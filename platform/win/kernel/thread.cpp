// SPDX-License-Identifier: MIT
// The calling thread's last error, pauses and the tick count.
#include <chrono>

#include "platform/win/kernel.h"
#include "platform/win/kernel/deadline.h"

namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
}

DWORD WINAPI GetLastError(void) { return lastError; }

void WINAPI SetLastError(DWORD errorCode) { lastError = errorCode; }

void WINAPI Sleep(DWORD milliseconds) {
  devices::SleepUntil(win::kernel::DeadlineAfter(milliseconds));
}

DWORD WINAPI GetTickCount(void) {
  auto elapsed = std::chrono::duration_cast<devices::Millis>(devices::Now().time_since_epoch());
  return static_cast<DWORD>(elapsed.count());
}
