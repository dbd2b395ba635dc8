// SPDX-License-Identifier: MIT
// The census of the devices of one vendor and product: how many there are and
// which serial numbers they report.
#include <cstring>

#include "hid/hid_device.h"
#include "hid/hid_serial_text.h"

namespace {

// Interface names of composite devices carry "&mi_NN" after the identifier:
// index 26 holds the letter m and indices 29 and 30 the interface number, in
// decimal. FALSE for a name without it, or too short to hold it.
BOOL ReadInterfaceNumber(const char* path, int* number) {
  size_t length = std::strlen(path);
  if (length <= 30 || path[26] != 'm') return FALSE;
  *number = 0;
  for (int i = 29; i <= 30; ++i) {
    int digit = path[i] >= '0' && path[i] <= '9' ? path[i] - '0' : 0;
    *number = *number * 10 + digit;
  }
  return TRUE;
}

BOOL IsStored(const HidSerialEntry* table, int stored, const char* serialText) {
  for (int i = 0; i < stored; ++i) {
    if (std::strcmp(table[i].szSerial, serialText) == 0) return TRUE;
  }
  return FALSE;
}

}  // namespace

int HidCollectSerials(WORD vid, WORD pid, HidSerialEntry* table) {
  int stored = 0;
  int interfaceCount = 1;
  int highestInterface = 0;
  char lastSerial[HID_SERIAL_TEXT_SIZE] = "";

  for (DWORD index = 0; index < HID_MAX_INTERFACES; ++index) {
    char path[HID_PATH_SIZE];
    if (HidFindDevicePath(vid, pid, index, path) != HID_OK) continue;
    DWORD lastError = 0;
    HANDLE handle = HidOpenDevicePath(path, vid, pid, &lastError, 0);
    if (handle == INVALID_HANDLE_VALUE) continue;

    char serialText[HID_SERIAL_TEXT_SIZE];
    if (!HidReadSerialText(handle, serialText)) {
      CloseHandle(handle);
      continue;
    }
    std::strcpy(lastSerial, serialText);

    if (serialText[0] == '\0' && IsStored(table, stored, "")) {
      // A further interface without a serial number.
      int number = 0;
      if (ReadInterfaceNumber(path, &number) && number > highestInterface) highestInterface = number;
      ++interfaceCount;
    } else if (!IsStored(table, stored, serialText) && interfaceCount == 1) {
      if (stored < HID_SERIAL_TABLE_SIZE) {
        std::strcpy(table[stored].szSerial, serialText);
        ++stored;
      }
    }
    CloseHandle(handle);
  }

  if (interfaceCount > 2 || (interfaceCount == 2 && stored != 2)) {
    int deviceCount = interfaceCount / (highestInterface + 1);
    for (int i = stored; i < deviceCount && i < HID_SERIAL_TABLE_SIZE; ++i) {
      std::strcpy(table[i].szSerial, lastSerial);
    }
    return deviceCount;
  }
  return stored;
}

DWORD HidCountDevices(WORD vid, WORD pid, DWORD divisor) {
  DWORD count = 0;
  for (DWORD index = 0; index < HID_MAX_INTERFACES; ++index) {
    char path[HID_PATH_SIZE];
    if (HidFindDevicePath(vid, pid, index, path) != HID_OK) continue;
    DWORD lastError = 0;
    HANDLE handle = HidOpenDevicePath(path, vid, pid, &lastError, 0);
    if (handle != INVALID_HANDLE_VALUE) {
      ++count;
      CloseHandle(handle);
    } else if (lastError == ERROR_SHARING_VIOLATION) {
      ++count;
    }
  }
  return divisor == 0 ? 0 : count / divisor;
}
