// SPDX-License-Identifier: MIT
// Device information sets: snapshots of the present HID interfaces.
#include "platform/win/setupapi.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/device_source.h"
#include "platform/win/hidsdi.h"
#include "platform/win/kernel.h"

namespace {

struct DeviceInfoSet {
  GUID classGuid;
  std::vector<std::string> names;  // interface names in enumeration order
};

std::map<HDEVINFO, std::unique_ptr<DeviceInfoSet>>& Sets() {
  static std::map<HDEVINFO, std::unique_ptr<DeviceInfoSet>> sets;
  return sets;
}

DeviceInfoSet* SetOf(HDEVINFO handle) {
  auto it = Sets().find(handle);
  if (it == Sets().end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.get();
}

bool IsHidClass(const GUID& guid) {
  GUID hid;
  HidD_GetHidGuid(&hid);
  return IsEqualGUID(guid, hid);
}

// The interface that an interface record of the set stands for; Reserved
// holds its position plus one.
const std::string* InterfaceOf(const DeviceInfoSet& set, const SP_DEVICE_INTERFACE_DATA* data) {
  if (data == nullptr || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || data->Reserved == 0 ||
      data->Reserved > set.names.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return &set.names[data->Reserved - 1];
}

}  // namespace

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* classGuid, PCSTR, HWND, DWORD) {
  if (classGuid == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto set = std::make_unique<DeviceInfoSet>();
  set->classGuid = *classGuid;
  if (IsHidClass(*classGuid)) {
    for (const devices::HidInterfaceInfo& info : devices::CurrentSource().Enumerate()) {
      set->names.push_back(info.name);
    }
  }
  HDEVINFO handle = set.get();
  Sets().emplace(handle, std::move(set));
  return handle;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO deviceInfoSet, PSP_DEVINFO_DATA,
                                        const GUID* interfaceClassGuid, DWORD memberIndex,
                                        PSP_DEVICE_INTERFACE_DATA data) {
  DeviceInfoSet* set = SetOf(deviceInfoSet);
  if (set == nullptr) return FALSE;
  if (interfaceClassGuid == nullptr || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (!IsEqualGUID(*interfaceClassGuid, set->classGuid) || memberIndex >= set->names.size()) {
    SetLastError(ERROR_NO_MORE_ITEMS);
    return FALSE;
  }
  data->InterfaceClassGuid = set->classGuid;
  data->Flags = SPINT_ACTIVE;
  data->Reserved = memberIndex + 1;
  return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO deviceInfoSet,
                                             PSP_DEVICE_INTERFACE_DATA deviceInterfaceData,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail,
                                             DWORD detailSize, PDWORD requiredSize,
                                             PSP_DEVINFO_DATA) {
  DeviceInfoSet* set = SetOf(deviceInfoSet);
  if (set == nullptr) return FALSE;
  const std::string* name = InterfaceOf(*set, deviceInterfaceData);
  if (name == nullptr) return FALSE;
  DWORD needed =
      static_cast<DWORD>(offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + name->size() + 1);
  if (requiredSize != nullptr) *requiredSize = needed;
  if (detail == nullptr) {
    SetLastError(detailSize == 0 ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) {
    SetLastError(ERROR_INVALID_USER_BUFFER);
    return FALSE;
  }
  if (detailSize < needed) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  char* path = detail->DevicePath;
  std::memcpy(path, name->c_str(), name->size() + 1);
  return TRUE;
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO deviceInfoSet) {
  if (Sets().erase(deviceInfoSet) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
