// SPDX-License-Identifier: MIT
#include "test_dialog.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QWindow>
#include <string>

#include "platform/win/commctrl.h"
#include "platform/win/resources.h"
#include "x_desktop.h"

namespace xtest {
namespace {

std::vector<unsigned char> IconPng(QColor color) {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(color);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

void RegisterTestResources() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  static const std::vector<unsigned char> green = IconPng(QColor(0, 160, 0));
  static const std::vector<unsigned char> red = IconPng(QColor(140, 0, 0));

  const win::DialogTemplate keys{
      .id = kKeysDialog,
      .style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE,
      .cx = 160,
      .cy = 60,
      .caption = "Keys",
      .fontName = "Segoe UI Symbol",
      .pointSize = 8,
      .items = {
          {-1, "Static", "Press keys", 10, 10, 140, 10, kChild | SS_LEFT},
          {101, "Edit", "", 10, 24, 100, 14, kChild | WS_BORDER | WS_TABSTOP | WS_DISABLED},
          {kButton, "Button", "OK", 114, 24, 40, 14, kChild | WS_TABSTOP | WS_DISABLED},
      }};
  const win::DialogTemplate controls{
      .id = kControlsDialog,
      .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT |
               WS_VISIBLE,
      .cx = 220,
      .cy = 140,
      .caption = "Controls 한국어",
      .fontName = "MS Shell Dlg",
      .pointSize = 9,
      .items = {
          {kList, "SysListView32", "", 7, 7, 84, 100,
           kChild | LVS_REPORT | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP},
          {kButton, "Button", "Press", 157, 117, 55, 16, kChild | WS_TABSTOP},
          {kRedEdit, "Edit", "", 107, 20, 87, 13,
           kChild | ES_READONLY | ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP},
          {-1, "Button", "Group", 98, 7, 114, 60, kChild | BS_GROUPBOX},
          {kStatusIcon, "Static", "#501", 187, 40, 20, 20, kChild | SS_ICON | SS_REALSIZEIMAGE},
          {kKoreanLabel, "Static", "상태: 연결됨", 103, 44, 80, 10, kChild | SS_LEFT},
          {kLongLabel, "Static", "Device connection status", 7, 112, 72, 8, kChild | SS_LEFT},
          {kDigitsEdit, "Edit", "", 107, 80, 40, 14,
           kChild | ES_NUMBER | ES_CENTER | WS_BORDER | WS_TABSTOP},
      }};

  static win::ResourceSet set;
  set.dialogs = {keys, controls};
  set.icons = {{kGreenIcon, green.data(), green.size()}, {kRedIcon, red.data(), red.size()}};
  win::RegisterResources(set);
}

void FillList(HWND list) {
  char heading[] = "KEY-VALUE";
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_CENTER;
  column.cx = 140;
  column.pszText = heading;
  SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
  const char* rows[] = {"Space", "Enter", "Ctrl+L", "Mouse L"};
  for (int i = 0; i < 4; ++i) {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = i;
    item.pszText = const_cast<char*>(rows[i]);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

}  // namespace

INT_PTR CALLBACK TestDialog::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(hwnd, DWLP_USER, lParam);
    if (HWND list = GetDlgItem(hwnd, kList)) FillList(list);
    return TRUE;
  }
  auto* self = reinterpret_cast<TestDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
  if (self == nullptr) return FALSE;
  switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      self->keys.push_back({message, wParam, lParam});
      return TRUE;  // nothing of the default handling (Alt+F4 closes)
    case WM_COMMAND:
      self->notices.push_back({message, wParam, lParam});
      return TRUE;  // the dialog stays, whatever was chosen
    case WM_SYSCOMMAND:
      self->notices.push_back({message, wParam, lParam});
      return FALSE;  // minimise and restore as usual; closing comes back as IDCANCEL
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      self->notices.push_back(
          {message, MAKEWPARAM(header->idFrom, 0), static_cast<LPARAM>(header->code)});
      return TRUE;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != kRedEdit) return FALSE;
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(255, 0, 0));
      return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    default: return FALSE;
  }
}

TestDialog::TestDialog(int templateId) {
  RegisterTestResources();
  hwnd_ = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId), nullptr,
                             &TestDialog::Proc, reinterpret_cast<LPARAM>(this));
  shown_ = hwnd_ != nullptr && PumpUntil([this] {
             QWidget* window = Widget();
             return window && window->windowHandle() && window->windowHandle()->isExposed() &&
                    QGuiApplication::focusWindow() == window->windowHandle();
           });
}

TestDialog::~TestDialog() {
  if (hwnd_ != nullptr) DestroyWindow(hwnd_);
}

bool TestDialog::Notified(UINT message, WPARAM wParam) const {
  for (const Recorded& notice : notices) {
    if (notice.message == message && notice.wParam == wParam) return true;
  }
  return false;
}

QWidget* TestDialog::Widget(int id) const { return Display().WidgetOf(id == 0 ? hwnd_ : Item(id)); }

bool ClickAt(const QWidget* widget, QPoint point, int button) {
  if (widget == nullptr) return false;
  QPoint at = widget->mapToGlobal(point);
  return RunTool({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click",
                  std::to_string(button)}) == 0;
}

bool ClickOn(const QWidget* widget) {
  return widget != nullptr && ClickAt(widget, widget->rect().center());
}

}  // namespace xtest
