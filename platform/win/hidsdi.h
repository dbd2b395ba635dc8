// SPDX-License-Identifier: MIT
// Windows-shaped HID class driver calls (hid.dll): identity, serial number,
// capabilities and the input queue of an open HID interface.
#pragma once

#include "platform/win/windef.h"

typedef LONG NTSTATUS;
typedef USHORT USAGE;

typedef struct _HIDD_ATTRIBUTES {
  ULONG Size;
  USHORT VendorID;
  USHORT ProductID;
  USHORT VersionNumber;
} HIDD_ATTRIBUTES, *PHIDD_ATTRIBUTES;

// Opaque description of an interface's reports.
typedef struct _HIDP_PREPARSED_DATA* PHIDP_PREPARSED_DATA;

// Report lengths are in bytes, report id included; 0 when the interface has
// no report of that kind.
typedef struct _HIDP_CAPS {
  USAGE Usage;
  USAGE UsagePage;
  USHORT InputReportByteLength;
  USHORT OutputReportByteLength;
  USHORT FeatureReportByteLength;
  USHORT Reserved[17];
  USHORT NumberLinkCollectionNodes;
  USHORT NumberInputButtonCaps;
  USHORT NumberInputValueCaps;
  USHORT NumberInputDataIndices;
  USHORT NumberOutputButtonCaps;
  USHORT NumberOutputValueCaps;
  USHORT NumberOutputDataIndices;
  USHORT NumberFeatureButtonCaps;
  USHORT NumberFeatureValueCaps;
  USHORT NumberFeatureDataIndices;
} HIDP_CAPS, *PHIDP_CAPS;

#define HIDP_STATUS_SUCCESS ((NTSTATUS)0x00110000)
#define HIDP_STATUS_INVALID_PREPARSED_DATA ((NTSTATUS)0xC0110001)

// The HID interface class: {4d1e55b2-f16f-11cf-88cb-001111000030}.
void WINAPI HidD_GetHidGuid(LPGUID hidGuid);

BOOLEAN WINAPI HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes);

// Stores the serial number as NUL-terminated UTF-16 text, cut to the buffer
// (whole characters only). FALSE when the device's serial number cannot be
// read; a device without one gives the empty text.
BOOLEAN WINAPI HidD_GetSerialNumberString(HANDLE device, PVOID buffer, ULONG bufferLength);

BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData);
BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData);
NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities);

// Sets how many input reports the driver keeps for this handle (2 to 512).
BOOLEAN WINAPI HidD_SetNumInputBuffers(HANDLE device, ULONG numberBuffers);

// Drops the input reports waiting for this handle. FALSE with
// ERROR_INVALID_HANDLE for a handle that is no open HID interface.
BOOLEAN WINAPI HidD_FlushQueue(HANDLE device);
