// SPDX-License-Identifier: MIT
// Windows-shaped kernel calls: device files with overlapped input and output,
// events and waits, the calling thread's last error, pauses and the system
// version.
//
// Every wait and pause runs on the one clock of platform/devices (virtual in
// tests). This layer is used from one thread, like the clock behind it; only
// the last error is kept per thread, as on Windows.
#pragma once

#include "platform/win/windef.h"
#include "platform/win/winerror.h"

// The state of an overlapped operation. `Internal` holds the operation's
// status (STATUS_PENDING while it runs) and `InternalHigh` the bytes it moved.
typedef struct _OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
} OVERLAPPED, *LPOVERLAPPED;

#define STATUS_PENDING ((DWORD)0x00000103L)
#define HasOverlappedIoCompleted(lpOverlapped) (((DWORD)(lpOverlapped)->Internal) != STATUS_PENDING)

// Access rights, share modes, dispositions and flags of CreateFileA.
#define GENERIC_READ 0x80000000u
#define GENERIC_WRITE 0x40000000u
#define FILE_SHARE_READ 0x00000001
#define FILE_SHARE_WRITE 0x00000002
#define OPEN_EXISTING 3
#define FILE_FLAG_OVERLAPPED 0x40000000

// Wait results and the endless time-out.
#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu

// Opens a HID device interface by its name (see SetupDiGetDeviceInterfaceDetailA).
// Share mode 0 asks for exclusive use; FILE_SHARE_READ | FILE_SHARE_WRITE shares
// with others who share too. Only OPEN_EXISTING is meaningful for devices. The
// handle's reads and writes are overlapped whether or not FILE_FLAG_OVERLAPPED
// is given, and each needs an OVERLAPPED. On success the last error is 0.
HANDLE WINAPI CreateFileA(LPCSTR fileName, DWORD desiredAccess, DWORD shareMode,
                          LPSECURITY_ATTRIBUTES securityAttributes, DWORD creationDisposition,
                          DWORD flagsAndAttributes, HANDLE templateFile);

// Reads one input report, report id first, or writes one output report. When
// the device is ready the call completes at once: TRUE, the byte count stored,
// the event of `overlapped` set. Otherwise FALSE with ERROR_IO_PENDING: the
// operation completes during a wait on its event (WaitForSingleObject) or in
// GetOverlappedResult. A device that is gone fails with
// ERROR_DEVICE_NOT_CONNECTED, at once or as the pending operation's result.
BOOL WINAPI ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead,
                     LPOVERLAPPED overlapped);
BOOL WINAPI WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten,
                      LPOVERLAPPED overlapped);

// The result of an overlapped operation: FALSE with the operation's error when
// it failed (ERROR_OPERATION_ABORTED after CancelIo), FALSE with
// ERROR_IO_INCOMPLETE when it still runs and `wait` is FALSE.
BOOL WINAPI GetOverlappedResult(HANDLE file, LPOVERLAPPED overlapped, LPDWORD bytesTransferred,
                                BOOL wait);

// Cancels every pending operation of the file. Cancelling is synchronous here:
// on return each of them has completed with ERROR_OPERATION_ABORTED and its
// event is set, so its buffer and OVERLAPPED are free again.
BOOL WINAPI CancelIo(HANDLE file);

// Unnamed events only.
HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES eventAttributes, BOOL manualReset,
                           BOOL initialState, LPCSTR name);
BOOL WINAPI ResetEvent(HANDLE event);

// Waits for an event. A wait on the event of a pending overlapped operation
// carries that operation forward until it completes or the time-out passes.
DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// Closes device files and events alike; pending operations of a file are
// cancelled.
BOOL WINAPI CloseHandle(HANDLE object);

DWORD WINAPI GetLastError(void);
void WINAPI SetLastError(DWORD errorCode);

void WINAPI Sleep(DWORD milliseconds);

// Milliseconds of the clock that every wait runs on; wraps around after
// about 49.7 days, so callers measure spans by unsigned subtraction.
DWORD WINAPI GetTickCount(void);

typedef struct _OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
} OSVERSIONINFOA, *POSVERSIONINFOA, *LPOSVERSIONINFOA;

#define VER_PLATFORM_WIN32_NT 2

// This port reports Windows NT 6.2, build 9200, without a service pack: what
// current Windows reports to a program that declares no compatibility. It is
// no NT 5.x system, whose HID input buffers programs used to enlarge.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA versionInformation);

// ---- Mutexes ----------------------------------------------------------------
// A named mutex is shared by the processes of this user's login session; the
// name is only a name, never a path. The object exists as long as any process
// holds a handle to it. Creating it while it exists gives a handle to the
// existing object, ignores `initialOwner` and leaves ERROR_ALREADY_EXISTS as
// the last error; a new object leaves 0. Ownership belongs to a thread and is
// only taken at creation here: no wait function takes a mutex.

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES mutexAttributes, BOOL initialOwner, LPCSTR name);
// FALSE with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL WINAPI ReleaseMutex(HANDLE mutex);
