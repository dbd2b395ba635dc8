// SPDX-License-Identifier: MIT
// Registration of a window for the notices about HID device interfaces.
#include <cstring>

#include "hid/hid_device.h"
#include "platform/win/dbt.h"
#include "platform/win/hidsdi.h"

HidStatus HidRegisterNotification(HWND hwnd, HDEVNOTIFY* notifyHandle) {
  DEV_BROADCAST_DEVICEINTERFACE_A filter;
  std::memset(&filter, 0, sizeof filter);
  filter.dbcc_size = sizeof filter;
  filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  HidD_GetHidGuid(&filter.dbcc_classguid);
  *notifyHandle = RegisterDeviceNotificationA(hwnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  return *notifyHandle == NULL ? HID_ERR_SYSTEM : HID_OK;
}

HidStatus HidUnregisterNotification(HDEVNOTIFY* notifyHandle) {
  return UnregisterDeviceNotification(*notifyHandle) ? HID_OK : HID_ERR_SYSTEM;
}
