// SPDX-License-Identifier: MIT
#include "hid/hid_serial_text.h"

#include "platform/win/crt.h"
#include "platform/win/hidsdi.h"

BOOL HidReadSerialText(HANDLE handle, char text[HID_SERIAL_TEXT_SIZE]) {
  WCHAR wide[HID_SERIAL_TEXT_SIZE];
  if (!HidD_GetSerialNumberString(handle, wide, sizeof wide)) return FALSE;
  size_t units = 0;
  while (units < HID_SERIAL_TEXT_SIZE - 1 && wide[units] != 0) ++units;
  wide[units] = 0;
  size_t converted = 0;
  wcstombs_s(&converted, text, units + 1, wide, _TRUNCATE);
  return TRUE;
}
