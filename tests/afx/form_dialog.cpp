// SPDX-License-Identifier: MIT
#include "tests/afx/form_dialog.h"

#include <cstdio>

#include "platform/win/resources.h"

namespace afxtest {

namespace {

const unsigned char kIcon32[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I',
                                 'H',  'D', 'R', 0,   0,    0,    32,   0,    0, 0, 32, 8};

std::string Describe(const char* what, unsigned a, unsigned b = 0) {
  char text[64];
  std::snprintf(text, sizeof(text), "%s %u %u", what, a, b);
  return text;
}

}  // namespace

void RegisterAfxTestResources() {
  static const bool done = [] {
    const DWORD child = WS_CHILD | WS_VISIBLE;
    const DWORD box = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    win::DialogTemplate form;
    form.id = IDD_FORM;
    form.style = box;
    form.cx = 220;
    form.cy = 200;
    form.caption = "Afx";
    form.fontName = "MS Shell Dlg";
    form.pointSize = 9;
    form.items = {
        {IDC_LIST, WC_LISTVIEWA, "", 7, 7, 84, 150, child | LVS_REPORT | LVS_SINGLESEL | WS_TABSTOP, 0},
        {IDC_NUMBER, "Edit", "", 120, 174, 34, 14, child | ES_NUMBER | WS_TABSTOP | WS_BORDER, 0},
        {IDC_SHOWN, "Edit", "", 108, 49, 87, 13, child | ES_READONLY | WS_TABSTOP | WS_BORDER, 0},
        {IDC_NESTED, "Button", "Nested", 102, 99, 101, 13, child | WS_TABSTOP, 0},
        {IDC_CLOSE, "Button", "Close", 157, 137, 55, 21, child | WS_TABSTOP, 0},
        {IDC_LABEL, "Static", "label", 14, 176, 61, 8, child | SS_LEFT, 0},
    };
    win::DialogTemplate nested;
    nested.id = IDD_NESTED;
    nested.style = box;
    nested.cx = 170;
    nested.cy = 62;
    nested.caption = "Nested";
    nested.fontName = "MS Shell Dlg";
    nested.pointSize = 9;
    nested.items = {
        {IDOK, "Button", "확인", 113, 41, 50, 14, child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
        {IDCANCEL, "Button", "취소", 60, 41, 50, 14, child | WS_TABSTOP, 0},
    };
    win::DialogTemplate keys;
    keys.id = IDD_KEYS;
    keys.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER | DS_SETFONT | WS_VISIBLE;
    keys.cx = 207;
    keys.cy = 93;
    keys.caption = "Keys";
    keys.fontName = "Segoe UI Symbol";
    keys.pointSize = 8;
    keys.weight = 400;
    keys.items = {
        {1012, "Button", "Retry", 43, 72, 50, 14, child | WS_DISABLED | WS_TABSTOP, WS_EX_DLGMODALFRAME},
        {1013, "Edit", "", 66, 45, 122, 14, child | WS_DISABLED | WS_TABSTOP | WS_BORDER, 0},
    };
    win::ResourceSet set;
    set.dialogs = {form, nested, keys};
    set.icons = {{128, kIcon32, sizeof(kIcon32)}};
    set.strings = {{101, "Quillon 정보(&A)..."}};
    win::RegisterResources(set);
    return true;
  }();
  (void)done;
}

BEGIN_MESSAGE_MAP(CFormDlg, CDialogEx)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_WM_DEVICECHANGE()
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_LIST, &CFormDlg::OnItemChanged)
  ON_WM_CTLCOLOR()
  ON_EN_CHANGE(IDC_NUMBER, &CFormDlg::OnNumberChange)
  ON_BN_CLICKED(IDC_NESTED, &CFormDlg::OnNested)
  ON_BN_CLICKED(IDC_CLOSE, &CFormDlg::OnClose)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
END_MESSAGE_MAP()

void CFormDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  if (GetDlgItem(IDC_LIST) == nullptr) return;  // the other templates have no form controls
  DDX_Control(pDX, IDC_LIST, m_list);
  DDX_Control(pDX, IDC_NUMBER, m_number);
  if (m_bExchangeValue) {
    DDX_Text(pDX, IDC_NUMBER, m_nValue);
    DDV_MinMaxInt(pDX, m_nValue, 500, 5000);
  }
  DDX_Control(pDX, IDC_SHOWN, m_shown);
}

BOOL CFormDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  CMenu* menu = GetSystemMenu(FALSE);
  CString about;
  if (menu != nullptr && about.LoadString(101) && !about.IsEmpty()) {
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, IDM_ABOUT, about);
  }
  if (onInit) onInit(*this);
  return TRUE;
}

BOOL CFormDlg::PreTranslateMessage(MSG* pMsg) {
  if (preTranslate && preTranslate(pMsg)) return TRUE;
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CFormDlg::OnSysCommand(UINT nID, LPARAM lParam) {
  log.push_back(Describe("syscommand", nID));
  if ((nID & 0xFFF0) == IDM_ABOUT) return;
  CDialogEx::OnSysCommand(nID, lParam);
}

void CFormDlg::OnPaint() {
  if (!IsIconic()) {
    CDialogEx::OnPaint();
    return;
  }
  CPaintDC dc(this);
  RECT client;
  GetClientRect(&client);
  int x = (client.right - GetSystemMetrics(SM_CXICON) + 1) / 2;
  int y = (client.bottom - GetSystemMetrics(SM_CYICON) + 1) / 2;
  dc.DrawIcon(x, y, AfxGetApp() ? AfxGetApp()->LoadIcon(128) : ::LoadIconA(nullptr, "#128"));
}

HCURSOR CFormDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(::LoadIconA(nullptr, "#128")); }

HBRUSH CFormDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH brush = CDialogEx::OnCtlColor(pDC, pWnd, nCtlColor);
  if (pWnd->GetDlgCtrlID() == IDC_NUMBER || pWnd->GetDlgCtrlID() == IDC_SHOWN) {
    pDC->SetTextColor(RGB(255, 0, 0));
  }
  return brush;
}

BOOL CFormDlg::OnDeviceChange(UINT nEventType, DWORD_PTR) {
  log.push_back(Describe("device", nEventType));
  return FALSE;
}

void CFormDlg::OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* change = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  log.push_back(Describe("item", static_cast<unsigned>(change->iItem), change->uNewState));
  *pResult = 0;
}

void CFormDlg::OnNumberChange() {
  CString text;
  m_number.GetWindowText(text);
  log.push_back("change " + text.str());
}

void CFormDlg::OnNested() {
  if (onNested) onNested(*this);
}

void CFormDlg::OnClose() { PostQuitMessage(0); }

void CFormDlg::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  log.push_back(Describe("keydown", nChar, nFlags));
  (void)nRepCnt;
}

void CFormDlg::OnKeyUp(UINT nChar, UINT, UINT) { log.push_back(Describe("keyup", nChar)); }

void CFormDlg::OnSysKeyDown(UINT nChar, UINT, UINT nFlags) {
  log.push_back(Describe("syskeydown", nChar, nFlags));
}

void CFormDlg::OnSysKeyUp(UINT nChar, UINT, UINT) { log.push_back(Describe("syskeyup", nChar)); }

}  // namespace afxtest
