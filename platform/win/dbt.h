// SPDX-License-Identifier: MIT
// Windows-shaped device notices: the records that WM_DEVICECHANGE carries and
// the registration of a window for them.
//
// A registered window receives WM_DEVICECHANGE with wParam DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE and lParam pointing to a
// DEV_BROADCAST_DEVICEINTERFACE_A that names the interface; the record lives
// only for the duration of the message. Notices are sent from the message
// loop (see device_notice_pump.h).
#pragma once

#include "platform/win/windef.h"

#define DBT_DEVICEARRIVAL 0x8000
#define DBT_DEVICEREMOVECOMPLETE 0x8004

#define DBT_DEVTYP_DEVICEINTERFACE 0x00000005

#define DEVICE_NOTIFY_WINDOW_HANDLE 0x00000000
#define DEVICE_NOTIFY_ALL_INTERFACE_CLASSES 0x00000004

typedef struct _DEV_BROADCAST_HDR {
  DWORD dbch_size;
  DWORD dbch_devicetype;
  DWORD dbch_reserved;
} DEV_BROADCAST_HDR, *PDEV_BROADCAST_HDR;

// A variable-length record: the interface name runs on past the structure,
// and `dbcc_size` counts it with its terminator.
typedef struct _DEV_BROADCAST_DEVICEINTERFACE_A {
  DWORD dbcc_size;
  DWORD dbcc_devicetype;
  DWORD dbcc_reserved;
  GUID dbcc_classguid;
  CHAR dbcc_name[1];
} DEV_BROADCAST_DEVICEINTERFACE_A, *PDEV_BROADCAST_DEVICEINTERFACE_A;

// Registers a window for the notices of one device interface class (or of
// all, with DEVICE_NOTIFY_ALL_INTERFACE_CLASSES). The filter is a
// DEV_BROADCAST_DEVICEINTERFACE_A of type DBT_DEVTYP_DEVICEINTERFACE. NULL when
// the recipient is no window (ERROR_INVALID_WINDOW_HANDLE) or the filter is
// not such a record (ERROR_INVALID_DATA). A registration ends with
// UnregisterDeviceNotification or with its window.
HDEVNOTIFY WINAPI RegisterDeviceNotificationA(HANDLE recipient, LPVOID notificationFilter,
                                              DWORD flags);
BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY handle);
