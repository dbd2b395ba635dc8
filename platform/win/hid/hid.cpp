// SPDX-License-Identifier: MIT
// The HID class driver calls over the open connection of a device file.
#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/win/hidsdi.h"
#include "platform/win/kernel.h"
#include "platform/win/kernel/device_file.h"

// What the driver knows of an interface's reports; a marker tells it from
// anything else a caller might pass.
struct _HIDP_PREPARSED_DATA {
  std::uint32_t marker;
  USHORT inputReportLength;
  USHORT outputReportLength;
};

namespace {

constexpr std::uint32_t kPreparsedMarker = 0x48494450;  // "HIDP"

// The open HID connection behind a handle, or null with ERROR_INVALID_HANDLE.
devices::HidConnection* ConnectionOf(HANDLE device) {
  auto file = win::kernel::FindAs<win::kernel::DeviceFile>(device);
  if (!file) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &file->Connection();
}

}  // namespace

void WINAPI HidD_GetHidGuid(LPGUID hidGuid) {
  *hidGuid = GUID{0x4d1e55b2, 0xf16f, 0x11cf, {0x88, 0xcb, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
}

BOOLEAN WINAPI HidD_GetAttributes(HANDLE device, PHIDD_ATTRIBUTES attributes) {
  devices::HidConnection* connection = ConnectionOf(device);
  if (connection == nullptr) return FALSE;
  const devices::HidInterfaceInfo& info = connection->Info();
  attributes->Size = sizeof(HIDD_ATTRIBUTES);
  attributes->VendorID = info.vendorId;
  attributes->ProductID = info.productId;
  attributes->VersionNumber = info.versionNumber;
  return TRUE;
}

BOOLEAN WINAPI HidD_GetSerialNumberString(HANDLE device, PVOID buffer, ULONG bufferLength) {
  devices::HidConnection* connection = ConnectionOf(device);
  if (connection == nullptr) return FALSE;
  const devices::HidInterfaceInfo& info = connection->Info();
  std::size_t room = bufferLength / sizeof(WCHAR);
  if (info.serialState != devices::SerialState::Present || room == 0) {
    SetLastError(room == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_GEN_FAILURE);
    return FALSE;
  }
  std::size_t units = std::min(info.serial.size(), room - 1);
  // A character of two units (a surrogate pair) is kept whole or left out.
  if (units > 0 && units < info.serial.size() && info.serial[units - 1] >= 0xD800 &&
      info.serial[units - 1] <= 0xDBFF) {
    --units;
  }
  WCHAR* text = static_cast<WCHAR*>(buffer);
  std::copy_n(info.serial.data(), units, text);
  text[units] = u'\0';
  return TRUE;
}

BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE device, PHIDP_PREPARSED_DATA* preparsedData) {
  devices::HidConnection* connection = ConnectionOf(device);
  if (connection == nullptr) return FALSE;
  const devices::HidInterfaceInfo& info = connection->Info();
  *preparsedData =
      new _HIDP_PREPARSED_DATA{kPreparsedMarker, info.inputReportLength, info.outputReportLength};
  return TRUE;
}

BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA preparsedData) {
  if (preparsedData == nullptr || preparsedData->marker != kPreparsedMarker) return FALSE;
  preparsedData->marker = 0;
  delete preparsedData;
  return TRUE;
}

NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA preparsedData, PHIDP_CAPS capabilities) {
  if (preparsedData == nullptr || preparsedData->marker != kPreparsedMarker) {
    return HIDP_STATUS_INVALID_PREPARSED_DATA;
  }
  std::memset(capabilities, 0, sizeof *capabilities);
  capabilities->InputReportByteLength = preparsedData->inputReportLength;
  capabilities->OutputReportByteLength = preparsedData->outputReportLength;
  return HIDP_STATUS_SUCCESS;
}

BOOLEAN WINAPI HidD_SetNumInputBuffers(HANDLE device, ULONG numberBuffers) {
  devices::HidConnection* connection = ConnectionOf(device);
  if (connection == nullptr) return FALSE;
  if (!connection->SetInputBufferCount(numberBuffers)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

BOOLEAN WINAPI HidD_FlushQueue(HANDLE device) {
  devices::HidConnection* connection = ConnectionOf(device);
  if (connection == nullptr) return FALSE;
  if (!connection->FlushInput()) {
    SetLastError(ERROR_GEN_FAILURE);
    return FALSE;
  }
  return TRUE;
}
