// SPDX-License-Identifier: MIT
#include "platform/win/device_notice_pump.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/devices/device_log.h"
#include "platform/devices/device_source.h"
#include "platform/win/dbt.h"
#include "platform/win/hidsdi.h"
#include "platform/win/user/device_notification.h"
#include "platform/win/winuser.h"

namespace win {
namespace {

// Sends one notice to the registered windows. The record is built the way
// Windows builds it: its size counts the name and its terminator.
void Broadcast(const devices::DeviceEvent& event) {
  GUID hid;
  HidD_GetHidGuid(&hid);
  const std::size_t size = offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) + event.name.size() + 1;
  // Whole records, so that the storage is aligned for one and at least one long.
  std::vector<DEV_BROADCAST_DEVICEINTERFACE_A> storage(
      (size + sizeof(DEV_BROADCAST_DEVICEINTERFACE_A) - 1) / sizeof(DEV_BROADCAST_DEVICEINTERFACE_A));
  DEV_BROADCAST_DEVICEINTERFACE_A* notice = storage.data();
  notice->dbcc_size = static_cast<DWORD>(size);
  notice->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  notice->dbcc_reserved = 0;
  notice->dbcc_classguid = hid;
  char* name = notice->dbcc_name;
  std::memcpy(name, event.name.c_str(), event.name.size() + 1);

  WPARAM code = event.kind == devices::DeviceEventKind::Arrival ? DBT_DEVICEARRIVAL
                                                                : DBT_DEVICEREMOVECOMPLETE;
  for (HWND window : DeviceNoticeRecipients(hid)) {
    SendMessageA(window, WM_DEVICECHANGE, code, reinterpret_cast<LPARAM>(notice));
  }
}

}  // namespace

int DeviceNoticeFd() { return devices::CurrentSource().EventFd(); }

void DeliverDeviceNotices() {
  for (const devices::DeviceEvent& event : devices::CurrentSource().TakeEvents()) {
    devices::Trace("%s %s", event.kind == devices::DeviceEventKind::Arrival ? "arrival" : "removal",
                   event.name.c_str());
    Broadcast(event);
  }
}

}  // namespace win
