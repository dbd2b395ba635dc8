// SPDX-License-Identifier: MIT
// The device record: discovery of interface paths, opening and closing, and
// the attribute queries.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hid/hid_device.h"
#include "hid/hid_serial_text.h"
#include "platform/win/hidsdi.h"
#include "platform/win/setupapi.h"

namespace {

const DWORD kDefaultReadTimeout = 600;
const DWORD kDefaultWriteTimeout = 500;

// The driver keeps more input reports than its default on NT 5.x systems:
// 512 from NT 5.1 on, 200 on NT 5.0.
void EnlargeInputBuffersOnNt5(HANDLE handle) {
  OSVERSIONINFOA version;
  std::memset(&version, 0, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  if (version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 5) {
    HidD_SetNumInputBuffers(handle, version.dwMinorVersion >= 1 ? 512 : 200);
  }
}

void TakeInterface(HidDevice* dev, HANDLE handle) {
  dev->bOpened = 1;
  dev->hDevice = handle;
  dev->ovRead.hEvent = CreateEventA(NULL, FALSE, FALSE, NULL);
  dev->ovWrite.hEvent = CreateEventA(NULL, FALSE, FALSE, NULL);

  PHIDP_PREPARSED_DATA preparsed = NULL;
  if (!HidD_GetPreparsedData(handle, &preparsed)) return;
  HIDP_CAPS caps;
  if (HidP_GetCaps(preparsed, &caps) == HIDP_STATUS_SUCCESS) {
    if (caps.InputReportByteLength != 0) dev->wInputReportLength = caps.InputReportByteLength;
    if (caps.OutputReportByteLength != 0) dev->wOutputReportLength = caps.OutputReportByteLength;
  }
  EnlargeInputBuffersOnNt5(handle);
  HidD_FreePreparsedData(preparsed);
}

void NextTurn(int* rotation, int deviceCount2) {
  if (++*rotation == deviceCount2) *rotation = 0;
}

// The one-character rule: the wanted text d picks, among the interfaces without
// a serial number, the one whose turn is d; turns go round deviceCount2, and
// both counters start over once deviceCount interfaces have had a hit.
BOOL FitsByTurn(const char* serialText, int d, int deviceCount, int deviceCount2, int* rotation,
                int* hits) {
  if (serialText[0] != '\0') {
    if (*hits + 1 != deviceCount) ++*hits;
    return FALSE;
  }
  if (*rotation != d) {
    NextTurn(rotation, deviceCount2);
    return FALSE;
  }
  if (++*hits == deviceCount) {
    *hits = 0;
    *rotation = 0;
  } else {
    NextTurn(rotation, deviceCount2);
  }
  return TRUE;
}

}  // namespace

HidStatus HidFindDevicePath(WORD vid, WORD pid, DWORD index, char* path) {
  GUID hidGuid;
  HidD_GetHidGuid(&hidGuid);
  HDEVINFO set = SetupDiGetClassDevsA(&hidGuid, NULL, NULL, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return HID_ERR_OTHER;
  if (index >= HID_MAX_INTERFACES) {
    SetupDiDestroyDeviceInfoList(set);
    return HID_ERR_OTHER;
  }

  HidStatus result = HID_ERR_OTHER;
  SP_DEVICE_INTERFACE_DATA interfaceData;
  interfaceData.cbSize = sizeof interfaceData;
  if (SetupDiEnumDeviceInterfaces(set, NULL, &hidGuid, index, &interfaceData)) {
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, NULL, 0, &size, NULL);
    PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail = NULL;
    if (size >= sizeof *detail) detail = static_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(std::malloc(size));
    if (detail != NULL) {
      detail->cbSize = sizeof *detail;
      char identifier[40];
      std::snprintf(identifier, sizeof identifier, "vid_%04x&pid_%04x", vid, pid);
      if (SetupDiGetDeviceInterfaceDetailA(set, &interfaceData, detail, size, NULL, NULL)) {
        const char* devicePath = detail->DevicePath;
        // A name that does not fit the caller's buffer is refused rather than cut.
        size_t length = std::strlen(devicePath);
        if (std::strstr(devicePath, identifier) != NULL && length < HID_PATH_SIZE) {
          std::memcpy(path, devicePath, length + 1);
          result = HID_OK;
        }
      }
      std::free(detail);
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return result;
}

HANDLE HidOpenDevicePath(const char* path, WORD vid, WORD pid, DWORD* lastError, int exclusiveFirst) {
  DWORD shareMode = exclusiveFirst == 1 ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  HANDLE handle = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 2; ++attempt) {
    handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, shareMode, NULL, OPEN_EXISTING,
                         FILE_FLAG_OVERLAPPED, NULL);
    *lastError = GetLastError();
    if (*lastError != ERROR_SHARING_VIOLATION) break;
    shareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  if (handle == INVALID_HANDLE_VALUE) return INVALID_HANDLE_VALUE;

  HIDD_ATTRIBUTES attributes;
  attributes.Size = sizeof attributes;
  if (!HidD_GetAttributes(handle, &attributes) || attributes.VendorID != vid ||
      attributes.ProductID != pid) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

void HidDevice_Init(HidDevice* dev) {
  dev->hDevice = 0;
  dev->bOpened = 0;
  dev->wBufferedBytes = 0;
  if (dev->dwReadTimeout == 0) dev->dwReadTimeout = kDefaultReadTimeout;
  if (dev->dwWriteTimeout == 0) dev->dwWriteTimeout = kDefaultWriteTimeout;
  dev->wInputReportLength = 0;
  dev->wOutputReportLength = 0;
  std::memset(&dev->ovRead, 0, sizeof dev->ovRead);
  std::memset(&dev->ovWrite, 0, sizeof dev->ovWrite);
}

HidStatus HidDevice_Open(HidDevice* dev, WORD vid, WORD pid, int wantedIndex, const char* serial,
                         int deviceCount, int deviceCount2) {
  if (dev->bOpened) return HID_ERR_BUSY;

  char wanted[HID_SERIAL_TEXT_SIZE] = "";
  if (serial != NULL) std::strncpy(wanted, serial, sizeof wanted - 1);
  const BOOL oneCharacter = std::strlen(wanted) == 1;
  const int turn = std::isdigit(static_cast<unsigned char>(wanted[0])) ? wanted[0] - '0' : 0;

  int position = 0;
  int rotation = 0;
  int hits = 0;
  for (DWORD index = 0; index < HID_MAX_INTERFACES; ++index) {
    char path[HID_PATH_SIZE];
    if (HidFindDevicePath(vid, pid, index, path) != HID_OK) continue;

    DWORD lastError = 0;
    HANDLE handle = HidOpenDevicePath(path, vid, pid, &lastError, deviceCount);
    if (lastError == ERROR_SHARING_VIOLATION) {
      // Held by another process: a candidate that cannot be had.
      if (position == wantedIndex) return HID_ERR_BUSY;
      ++position;
    }
    if (handle == INVALID_HANDLE_VALUE) continue;

    // An interface whose serial number cannot be read is passed over, as the
    // census passes it over, so that the counts it gives stay true here.
    char serialText[HID_SERIAL_TEXT_SIZE];
    if (!HidReadSerialText(handle, serialText)) {
      CloseHandle(handle);
      continue;
    }

    BOOL fits = oneCharacter
                    ? FitsByTurn(serialText, turn, deviceCount, deviceCount2, &rotation, &hits)
                    : std::strcmp(serialText, wanted) == 0;
    if (fits) {
      if (position == wantedIndex) {
        TakeInterface(dev, handle);
        return HID_OK;
      }
      // The position goes round the deviceCount candidates.
      position = position >= deviceCount - 1 ? 0 : position + 1;
    }
    CloseHandle(handle);
  }
  return HID_ERR_NO_DEVICE;
}

HidStatus HidDevice_Close(HidDevice* dev) {
  if (dev->bOpened != 1) return HID_ERR_NOT_OPEN;
  if (dev->hDevice == 0 || dev->hDevice == INVALID_HANDLE_VALUE) return HID_ERR_SYSTEM;
  ResetEvent(dev->ovRead.hEvent);
  ResetEvent(dev->ovWrite.hEvent);
  CloseHandle(dev->hDevice);
  CloseHandle(dev->ovRead.hEvent);
  CloseHandle(dev->ovWrite.hEvent);
  dev->hDevice = INVALID_HANDLE_VALUE;
  dev->bOpened = 0;
  return HID_OK;
}

HidStatus HidDevice_GetVersionNumber(HidDevice* dev, WORD* versionNumber) {
  HIDD_ATTRIBUTES attributes;
  attributes.Size = sizeof attributes;
  if (!HidD_GetAttributes(dev->hDevice, &attributes)) return HID_ERR_SYSTEM;
  *versionNumber = attributes.VersionNumber;
  return HID_OK;
}

int HidDevice_CheckAttributes(HidDevice* dev) {
  HIDD_ATTRIBUTES attributes;
  attributes.Size = sizeof attributes;
  return HidD_GetAttributes(dev->hDevice, &attributes) ? 0 : 1;
}
