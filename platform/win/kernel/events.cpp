// SPDX-License-Identifier: MIT
// Events and the wait on them.
#include <memory>

#include "platform/win/kernel.h"
#include "platform/win/kernel/deadline.h"
#include "platform/win/kernel/device_file.h"
#include "platform/win/kernel/objects.h"

using win::kernel::Event;

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState,
                           LPCSTR name) {
  // Named objects are shared between processes; events are only ever used
  // within the process here.
  if (name != nullptr) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
  }
  return win::kernel::Insert(std::make_shared<Event>(manualReset != FALSE, initialState != FALSE));
}

BOOL WINAPI ResetEvent(HANDLE event) {
  auto found = win::kernel::FindAs<Event>(event);
  if (!found) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  found->Reset();
  return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto event = win::kernel::FindAs<Event>(handle);
  if (!event) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  devices::TimePoint deadline = win::kernel::DeadlineAfter(milliseconds);
  auto signalled = [&] { return event->Signalled(); };
  // Only a pending operation can signal the event while this thread waits; the
  // wait is what carries it forward.
  bool forWrite = false;
  if (auto file = win::kernel::FileAwaitedBy(handle, &forWrite)) {
    file->WaitUntil(forWrite, deadline, signalled);
  } else {
    devices::SleepUntil(deadline, signalled);
  }
  return event->Consume() ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}
