// SPDX-License-Identifier: MIT
// Windows-shaped device setup calls: the present HID device interfaces and
// their names.
#pragma once

#include "platform/win/windef.h"

typedef PVOID HDEVINFO;
typedef const CHAR* PCSTR;
typedef DWORD* PDWORD;

typedef struct _SP_DEVINFO_DATA {
  DWORD cbSize;
  GUID ClassGuid;
  DWORD DevInst;
  ULONG_PTR Reserved;
} SP_DEVINFO_DATA, *PSP_DEVINFO_DATA;

typedef struct _SP_DEVICE_INTERFACE_DATA {
  DWORD cbSize;
  GUID InterfaceClassGuid;
  DWORD Flags;
  ULONG_PTR Reserved;
} SP_DEVICE_INTERFACE_DATA, *PSP_DEVICE_INTERFACE_DATA;

// A variable-length record: the interface name runs on past the structure.
typedef struct _SP_DEVICE_INTERFACE_DETAIL_DATA_A {
  DWORD cbSize;
  CHAR DevicePath[1];
} SP_DEVICE_INTERFACE_DETAIL_DATA_A, *PSP_DEVICE_INTERFACE_DETAIL_DATA_A;

#define DIGCF_PRESENT 0x00000002
#define DIGCF_DEVICEINTERFACE 0x00000010

#define SPINT_ACTIVE 0x00000001

// A snapshot of the present interfaces of the class (the HID class is the only
// one this layer knows; other classes give an empty set). The set is released
// with SetupDiDestroyDeviceInfoList.
HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* classGuid, PCSTR enumerator, HWND parent,
                                     DWORD flags);

// The interface at `memberIndex` of the set, in enumeration order; FALSE with
// ERROR_NO_MORE_ITEMS past the last. `cbSize` must be the structure's size.
BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA deviceInfoData,
                                        const GUID* interfaceClassGuid, DWORD memberIndex,
                                        PSP_DEVICE_INTERFACE_DATA deviceInterfaceData);

// The interface's name. Asked without a buffer it stores the size needed in
// `requiredSize` and fails with ERROR_INSUFFICIENT_BUFFER; the buffer's
// `cbSize` must be sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A).
BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO deviceInfoSet,
                                             PSP_DEVICE_INTERFACE_DATA deviceInterfaceData,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail,
                                             DWORD detailSize, PDWORD requiredSize,
                                             PSP_DEVINFO_DATA deviceInfoData);

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet);
