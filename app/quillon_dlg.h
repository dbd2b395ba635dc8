// SPDX-License-Identifier: MIT
// CQuillonDlg: the tool's main window, a modal dialog whose end ends the tool.
//
// It connects to a listed device at initialisation and on each arrival
// notice, identifies the device's frame variant, shows the device's key value
// and key delay, writes a preset or captured key value and a new key delay,
// and follows the device's removal.
#pragma once

#include "app/device_list.h"
#include "hid/hid_device.h"
#include "keys/key_code_map.h"
#include "platform/afx/afxcmn.h"
#include "platform/afx/afxdialogex.h"
#include "platform/afx/afxwin.h"
#include "res/resource.h"

class CQuillonDlg : public CDialogEx {
 public:
  explicit CQuillonDlg(CWnd* pParent = nullptr);

  enum { IDD = IDD_QUILLON_DIALOG };

  // Device list file (device_list.cpp).
  static DeviceList ReadDeviceList();

  // Device command frames (device_frames.cpp).
  static void AddChecksum(BYTE* frame, int length);
  void IdentifyDevice();
  void WriteCustomKey(CString keyText);
  // -1 when the delay lies outside 500 to 5000 ms and nothing was done, else 0.
  int SetKeyDelay(int delayMs);
  // The delay that the device reports; 0 with no KeyMode or no answer.
  int ReadKeyDelay();

  // Connection (device_connection.cpp).
  bool ConnectDevice();
  bool ResetDeviceUi();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Commands (dialog_commands.cpp).
  afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
  afx_msg void OnBnClickedClose();
  afx_msg void OnBnClickedCustomKey();
  afx_msg void OnBnClickedApply();
  afx_msg void OnLvnItemchangedKeyList(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnShowHelp();
  afx_msg void OnBnClickedApplyDelay();
  afx_msg void OnEnChangeDelay();

  // Drawing (dialog_drawing.cpp).
  afx_msg void OnPaint();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableDeviceControls(BOOL bEnable);

 public:
  HICON m_hIcon;
  HidDevice m_device{};
  HDEVNOTIFY m_hDevNotify = nullptr;
  HidSerialEntry m_serials[HID_SERIAL_TABLE_SIZE]{};
  KeyCodeMap m_keyMap;
  int m_nSelectedItem = -1;  // preset row last taken from the list; -1 for none
  CListCtrl m_listKeys;
  CStatic m_iconStatus;
  HICON m_hIconConnected;
  HICON m_hIconDisconnected;
  CButton m_btnClose;
  CButton m_btnCustomKey;
  CEdit m_editNewKey;
  CEdit m_editCurrentKey;
  CButton m_btnApply;
  CEdit m_editDelay;
  int m_nDelay;
  CStatic m_staticDelay;
  CButton m_btnApplyDelay;
  int m_nProtocol;  // the device's KeyMode; KEY_MODE_NONE until an identification is answered
};
