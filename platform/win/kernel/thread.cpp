// The calling thread's last error, and pauses.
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
