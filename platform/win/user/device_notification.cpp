// SPDX-License-Identifier: MIT
// RegisterDeviceNotificationA and UnregisterDeviceNotification.
#include "platform/win/user/device_notification.h"

#include <algorithm>
#include <map>

#include "platform/win/dbt.h"
#include "platform/win/kernel.h"
#include "platform/win/winuser.h"

namespace {

struct Registration {
  HWND window;
  GUID interfaceClass;
  bool allClasses;
};

struct Registrations {
  std::map<std::uintptr_t, Registration> byHandle;  // ordered as they were made
  std::uintptr_t next = 0x2000;
};

Registrations& All() {
  static Registrations registrations;
  return registrations;
}

}  // namespace

HDEVNOTIFY WINAPI RegisterDeviceNotificationA(HANDLE recipient, LPVOID notificationFilter,
                                              DWORD flags) {
  HWND window = static_cast<HWND>(recipient);
  if ((flags & ~DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != DEVICE_NOTIFY_WINDOW_HANDLE) {
    SetLastError(ERROR_INVALID_FLAGS);
    return nullptr;
  }
  if (!IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  auto* filter = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(notificationFilter);
  if (filter == nullptr || filter->dbcc_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
      filter->dbcc_size < sizeof(DEV_BROADCAST_DEVICEINTERFACE_A)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  Registrations& all = All();
  std::uintptr_t id = all.next;
  all.next += 4;
  all.byHandle.emplace(id, Registration{window, filter->dbcc_classguid,
                                        (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0});
  return reinterpret_cast<HDEVNOTIFY>(id);
}

BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY handle) {
  if (All().byHandle.erase(reinterpret_cast<std::uintptr_t>(handle)) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

namespace win {

std::vector<HWND> DeviceNoticeRecipients(const GUID& interfaceClass) {
  std::vector<HWND> windows;
  auto& byHandle = All().byHandle;
  for (auto it = byHandle.begin(); it != byHandle.end();) {
    const Registration& r = it->second;
    if (!IsWindow(r.window)) {
      it = byHandle.erase(it);
      continue;
    }
    bool wanted = r.allClasses || IsEqualGUID(r.interfaceClass, interfaceClass);
    if (wanted && std::find(windows.begin(), windows.end(), r.window) == windows.end()) {
      windows.push_back(r.window);
    }
    ++it;
  }
  return windows;
}

}  // namespace win
