// SPDX-License-Identifier: MIT
// Connecting to a listed device, and following device arrival and removal.
#include <cstdlib>

#include "app/quillon_dlg.h"
#include "platform/win/dbt.h"

namespace {

// In a HID interface name "\\?\hid#vid_hhhh&pid_hhhh...", the characters
// that follow the eight-character prefix: the model's DeviceListEntry once
// upper-cased.
const int kEntryPosition = 8;
const int kEntryLength = 17;

// Characters 4-7 (vendor) or 13-16 (product) of an entry as a hexadecimal
// number; reading stops at the first character that is no hexadecimal digit.
WORD HexField(const CString& entry, int first) {
  CString digits = "0x" + entry.Mid(first, 4);
  return static_cast<WORD>(std::strtol(digits, nullptr, 16));
}

}  // namespace

bool CQuillonDlg::ConnectDevice() {
  if (m_device.bOpened) {
    m_iconStatus.SetIcon(m_hIconConnected);
    return true;
  }

  // The first model with exactly one device attached is taken; when none has,
  // the last model tried is still opened if it has devices at all.
  int count = 0;
  WORD vendor = 0;
  WORD product = 0;
  CString chosen;
  for (const CString& entry : ReadDeviceList()) {
    vendor = HexField(entry, 4);
    product = HexField(entry, 13);
    count = HidCollectSerials(vendor, product, m_serials);
    if (count == 1) {
      chosen = entry;
      break;
    }
  }
  if (count < 1) {
    m_iconStatus.SetIcon(m_hIconDisconnected);
    return false;
  }

  // A device that another process holds counts as connected, with the
  // record left closed.
  HidStatus status =
      HidDevice_Open(&m_device, vendor, product, 0, m_serials[0].szSerial, count, count);
  if (status != HID_OK && status != HID_ERR_BUSY) {
    m_iconStatus.SetIcon(m_hIconDisconnected);
    return false;
  }

  IdentifyDevice();

  m_iconStatus.SetIcon(m_hIconConnected);
  EnableDeviceControls(TRUE);

  g_strCurrentDevice = chosen;
  return true;
}

BOOL CQuillonDlg::OnDeviceChange(UINT nEventType, DWORD_PTR dwData) {
  if (nEventType != DBT_DEVICEARRIVAL && nEventType != DBT_DEVICEREMOVECOMPLETE) return FALSE;
  const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(dwData);
  if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE) return FALSE;

  const auto* notice = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(dwData);
  CString name(notice->dbcc_name);
  name.MakeUpper();
  const CString model = name.Mid(kEntryPosition, kEntryLength);

  if (nEventType == DBT_DEVICEARRIVAL) {
    for (const CString& entry : ReadDeviceList()) {
      if (entry == model) {
        g_strCurrentDevice = entry;
        ConnectDevice();
        break;
      }
    }
    return FALSE;
  }

  // Only the model connected last matters; the removal of any other device,
  // listed or not, changes nothing.
  if (model == g_strCurrentDevice) {
    m_iconStatus.SetIcon(m_hIconDisconnected);
    EnableDeviceControls(FALSE);
    ResetDeviceUi();
  }
  return FALSE;
}

// The controls that need a device; "Apply" for the key follows the list
// selection instead.
void CQuillonDlg::EnableDeviceControls(BOOL bEnable) {
  m_btnCustomKey.EnableWindow(bEnable);
  m_btnClose.EnableWindow(bEnable);
  m_listKeys.EnableWindow(bEnable);
  m_editDelay.EnableWindow(bEnable);
  m_btnApplyDelay.EnableWindow(bEnable);
}

bool CQuillonDlg::ResetDeviceUi() {
  m_editCurrentKey.SetWindowText("");
  m_editNewKey.SetWindowText("");
  m_editDelay.SetWindowText("");
  m_staticDelay.SetWindowText("");
  m_btnApply.EnableWindow(FALSE);
  m_nSelectedItem = -1;

  if (!m_device.bOpened) {
    m_iconStatus.SetIcon(m_hIconDisconnected);
    return true;
  }
  if (HidDevice_Close(&m_device) != HID_OK) return false;
  m_iconStatus.SetIcon(m_hIconDisconnected);
  return true;
}
