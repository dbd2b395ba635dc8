// SPDX-License-Identifier: MIT
// The HID device link: finds the HID interfaces of a vendor and product,
// counts devices and collects their serial numbers, opens one device for
// overlapped input and output, carries payload bytes in reports with id 0x3F,
// and registers a window for HID arrival and removal notices.
//
// A module of free functions without state of its own: everything of one
// connection lives in the caller's HidDevice record. Every function returns a
// HidStatus, except where noted; none throws.
#pragma once

#include "platform/win/kernel.h"
#include "platform/win/windef.h"

enum HidStatus : BYTE {
  HID_OK = 0,
  HID_ERR_NO_DEVICE = 1,  // no interface to open
  HID_ERR_NOT_OPEN = 2,   // read, write or close on a record that is not open
  HID_ERR_BUSY = 3,       // the record is already open, or the device is held by another process
  HID_ERR_TIMEOUT = 4,    // a report did not go or come within its time-out
  HID_ERR_IO = 5,         // reading or writing failed
  HID_ERR_SYSTEM = 6,     // a system call failed on the handle or the notice registration
  HID_ERR_OTHER = 0xFF,   // any other failure; also "this interface does not match"
};

enum {
  HID_PATH_SIZE = MAX_PATH,     // the callers' interface path buffers
  HID_SERIAL_TEXT_SIZE = 40,    // a serial text, terminator included
  HID_SERIAL_TABLE_SIZE = 6,    // entries that the census fills at most
  HID_MAX_INTERFACES = 128,     // interface indexes searched: 0 to 127
  HID_INPUT_BUFFER_SIZE = 8192,
};

// One device connection, owned by the caller. The time-outs are the caller's
// to set (0 takes the defaults at HidDevice_Init); the report lengths and the
// waiting payload bytes carry over from one connection to the next.
typedef struct HidDevice {
  HANDLE hDevice;        // 0 after HidDevice_Init, INVALID_HANDLE_VALUE after HidDevice_Close
  BOOL bOpened;          // 1 while a device is open
  DWORD dwReadTimeout;   // longest wait for one input report, in milliseconds
  DWORD dwWriteTimeout;  // longest wait for one output report, in milliseconds
  OVERLAPPED ovRead;     // of every read; its event belongs to the open connection
  OVERLAPPED ovWrite;    // of every write; its event belongs to the open connection
  WORD wInputReportLength;   // report id included, from the device's capabilities
  WORD wOutputReportLength;  // report id included, from the device's capabilities
  BYTE inputBuffer[HID_INPUT_BUFFER_SIZE];  // each input report; waiting payload bytes at its start
  WORD wBufferedBytes;   // payload bytes waiting at the start of inputBuffer
} HidDevice;

typedef struct HidSerialEntry {
  DWORD dwReserved;  // no function of the module touches it
  char szSerial[HID_SERIAL_TEXT_SIZE];
} HidSerialEntry;

// Discovery and opening.

// HID_OK when the present HID interface at enumeration `index` (0 to 127) has a
// name that contains "vid_%04x&pid_%04x"; `path` (HID_PATH_SIZE bytes) then
// receives the name. Otherwise HID_ERR_OTHER and `path` is not written.
HidStatus HidFindDevicePath(WORD vid, WORD pid, DWORD index, char* path);

// Opens the interface for overlapped reading and writing, first without
// sharing when `exclusiveFirst` is 1, then (or else) sharing both. The handle,
// or INVALID_HANDLE_VALUE when the interface cannot be opened or is no device
// of `vid` and `pid`. `*lastError` receives the error of the last attempt.
HANDLE HidOpenDevicePath(const char* path, WORD vid, WORD pid, DWORD* lastError, int exclusiveFirst);

// Gives the record its starting state; called once, before everything else.
void HidDevice_Init(HidDevice* dev);

// Opens the first interface of `vid` and `pid` that fits `serial` and stands
// at `wantedIndex` among the candidates. `serial` of one character selects
// among the interfaces without a serial number by their turn; any other text
// must equal the interface's serial text. HID_OK, HID_ERR_BUSY (already open,
// or the wanted interface is held by another process), HID_ERR_NO_DEVICE.
HidStatus HidDevice_Open(HidDevice* dev, WORD vid, WORD pid, int wantedIndex, const char* serial,
                         int deviceCount, int deviceCount2);

// HID_OK, HID_ERR_NOT_OPEN, or HID_ERR_SYSTEM for an open record without a handle.
HidStatus HidDevice_Close(HidDevice* dev);

HidStatus HidDevice_GetVersionNumber(HidDevice* dev, WORD* versionNumber);

// 0 when the device's attributes can be read, 1 when they cannot.
int HidDevice_CheckAttributes(HidDevice* dev);

// Census.

// Counts the devices of `vid` and `pid` and stores up to HID_SERIAL_TABLE_SIZE
// serial texts in `table` (devices with a serial number by their distinct
// serial texts, devices without one by their interfaces). Returns the count.
int HidCollectSerials(WORD vid, WORD pid, HidSerialEntry* table);

// The number of interfaces of `vid` and `pid`, held ones included, divided by
// `divisor`; 0 when `divisor` is 0.
DWORD HidCountDevices(WORD vid, WORD pid, DWORD divisor);

// Report transfer.

// Sends `len` payload bytes in output reports of up to 62 payload bytes each
// (0x3F, count, payload, zeros), waiting at most dwWriteTimeout for each.
HidStatus HidDevice_Write(HidDevice* dev, const BYTE* data, WORD len);

// Delivers up to `len` payload bytes from the waiting bytes and then from input
// reports with id 0x3F, waiting at most dwReadTimeout for each report; `*got`
// receives the bytes delivered, whatever the result.
HidStatus HidDevice_Read(HidDevice* dev, BYTE* out, DWORD len, DWORD* got);

// Drops the waiting payload bytes and the driver's queued input reports.
HidStatus HidDevice_FlushQueue(HidDevice* dev);

// Device notices.

// Registers `hwnd` for WM_DEVICECHANGE notices about HID interfaces; the
// registration's handle goes to `*notifyHandle` (NULL when it fails).
HidStatus HidRegisterNotification(HWND hwnd, HDEVNOTIFY* notifyHandle);
HidStatus HidUnregisterNotification(HDEVNOTIFY* notifyHandle);
