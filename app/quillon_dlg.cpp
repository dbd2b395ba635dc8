// SPDX-License-Identifier: MIT
// The main dialog: construction, data exchange, message map and
// initialisation.
#include "app/quillon_dlg.h"

#include <cstring>
#include <vector>

#include "app/device_frame.h"
#include "app/preset_keys.h"
#include "platform/win/resources.h"
#include "platform/win/winver.h"

namespace {

const char kFileVersionValue[] = "\\StringFileInfo\\000904b0\\FileVersion";

// The FileVersion of the executable's version block; false when the block or
// the value cannot be read.
bool ReadFileVersion(CString* version) {
  char modulePath[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, modulePath, MAX_PATH);
  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(modulePath, &handle);
  if (size == 0) return false;
  std::vector<BYTE> block(size);
  if (!GetFileVersionInfoA(modulePath, handle, size, block.data())) return false;
  LPVOID value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(block.data(), kFileVersionValue, &value, &length) || value == nullptr) {
    return false;
  }
  const char* text = static_cast<const char*>(value);
  *version = CString(text, static_cast<int>(strnlen(text, length)));
  return true;
}

}  // namespace

CQuillonDlg::CQuillonDlg(CWnd* pParent)
    : CDialogEx(IDD_QUILLON_DIALOG, pParent), m_nDelay(0), m_nProtocol(KEY_MODE_NONE) {
  m_hIcon = AfxGetApp()->LoadIcon(IDR_MAINFRAME);
  m_hIconConnected = AfxGetApp()->LoadIcon(IDI_CONNECTED);
  m_hIconDisconnected = AfxGetApp()->LoadIcon(IDI_DISCONNECTED);
}

void CQuillonDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_KEY_LIST, m_listKeys);
  DDX_Control(pDX, IDC_STATUS_ICON, m_iconStatus);
  DDX_Control(pDX, IDC_BTN_CLOSE, m_btnClose);
  DDX_Control(pDX, IDC_BTN_CUSTOM_KEY, m_btnCustomKey);
  DDX_Control(pDX, IDC_EDIT_NEW_KEY, m_editNewKey);
  DDX_Control(pDX, IDC_EDIT_CURRENT_KEY, m_editCurrentKey);
  DDX_Control(pDX, IDC_BTN_APPLY, m_btnApply);
  DDX_Control(pDX, IDC_EDIT_DELAY, m_editDelay);
  DDX_Text(pDX, IDC_EDIT_DELAY, m_nDelay);
  DDV_MinMaxInt(pDX, m_nDelay, KEY_DELAY_MIN_MS, KEY_DELAY_MAX_MS);
  DDX_Control(pDX, IDC_STATIC_DELAY, m_staticDelay);
  DDX_Control(pDX, IDC_BTN_APPLY_DELAY, m_btnApplyDelay);
}

BEGIN_MESSAGE_MAP(CQuillonDlg, CDialogEx)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_BTN_CLOSE, &CQuillonDlg::OnBnClickedClose)
  ON_WM_DEVICECHANGE()
  ON_BN_CLICKED(IDC_BTN_CUSTOM_KEY, &CQuillonDlg::OnBnClickedCustomKey)
  ON_BN_CLICKED(IDC_BTN_APPLY, &CQuillonDlg::OnBnClickedApply)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_KEY_LIST, &CQuillonDlg::OnLvnItemchangedKeyList)
  ON_WM_CTLCOLOR()
  ON_COMMAND(IDC_SHOW_HELP, &CQuillonDlg::OnShowHelp)
  ON_BN_CLICKED(IDC_BTN_APPLY_DELAY, &CQuillonDlg::OnBnClickedApplyDelay)
  ON_EN_CHANGE(IDC_EDIT_DELAY, &CQuillonDlg::OnEnChangeDelay)
END_MESSAGE_MAP()

BOOL CQuillonDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();

  // The About item closes the system menu, after a separator.
  CMenu* pSysMenu = GetSystemMenu(FALSE);
  if (pSysMenu != nullptr) {
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUTBOX);
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  // Non-zero time-outs survive HidDevice_Init.
  m_device.hDevice = 0;
  m_device.bOpened = 0;
  m_device.dwReadTimeout = 1000;
  m_device.dwWriteTimeout = 50;

  m_listKeys.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  m_listKeys.InsertColumn(0, "KEY-VALUE", LVCFMT_CENTER, 140);
  InsertPresetKeys(m_listKeys);

  HidDevice_Init(&m_device);
  // Without notices the dialog still connects now; it only misses later
  // arrivals and removals.
  HidRegisterNotification(m_hWnd, &m_hDevNotify);

  ConnectDevice();

  m_nSelectedItem = -1;
  // The first data exchange wrote m_nDelay's 0 into the box.
  m_editDelay.SetWindowText("");

  CString version;
  if (ReadFileVersion(&version)) {
    CString label;
    label.Format("Version %s", version.GetString());
    SetDlgItemText(IDC_STATIC_VERSION, label);
  }
  return TRUE;
}
