// SPDX-License-Identifier: MIT
#include "platform/display/qt/window_state.h"

#include <QPen>
#include <vector>

#include "platform/display/qt/dialog_font.h"

namespace display::qt {
namespace {

QColor FromColorRef(COLORREF color) {
  if (color == CLR_INVALID) return {};
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The client area's offset inside the window rectangle. Frames are the same
// width left, right and below, with whatever caption on top.
QPoint ClientOffset(HWND hwnd) {
  RECT window{}, client{};
  if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client)) return {};
  int side = ((window.right - window.left) - client.right) / 2;
  int top = (window.bottom - window.top) - client.bottom - side;
  return QPoint(side, top);
}

}  // namespace

QString WindowText(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  if (length <= 0) return {};
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  int copied = GetWindowTextA(hwnd, text.data(), length + 1);
  return QString::fromUtf8(text.data(), copied);
}

std::string ClassName(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }

DWORD ExStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)); }

bool IsTopLevelWindow(HWND hwnd) { return (Style(hwnd) & WS_CHILD) == 0; }

HWND TopLevelOf(HWND hwnd) {
  while (hwnd != nullptr && !IsTopLevelWindow(hwnd)) hwnd = GetParent(hwnd);
  return hwnd;
}

QRect Placement(HWND hwnd) {
  RECT window{}, client{};
  GetWindowRect(hwnd, &window);
  if (IsTopLevelWindow(hwnd)) {
    GetClientRect(hwnd, &client);
    return QRect(window.left, window.top, client.right, client.bottom);
  }
  RECT parent{};
  HWND parentWindow = GetParent(hwnd);
  GetWindowRect(parentWindow, &parent);
  QPoint origin = QPoint(parent.left, parent.top) + ClientOffset(parentWindow);
  return QRect(window.left - origin.x(), window.top - origin.y(), window.right - window.left,
               window.bottom - window.top);
}

QFont WindowFont(HWND hwnd) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  LOGFONTA logFont{};
  if (font != nullptr && GetObjectA(font, sizeof(logFont), &logFont) == sizeof(logFont)) {
    return DialogFont(logFont);
  }
  return DialogFont(nullptr, PixelHeightOfPoints(8), FW_NORMAL, false);
}

Colors ControlColors(HWND hwnd) {
  win::ControlColors colors;
  if (!win::GetControlColors(hwnd, &colors)) return {};
  Colors result;
  result.text = FromColorRef(colors.text);
  LOGBRUSH brush{};
  if (colors.brush != nullptr && GetObjectA(colors.brush, sizeof(brush), &brush) == sizeof(brush) &&
      brush.lbStyle == BS_SOLID) {
    result.background = FromColorRef(brush.lbColor);
  }
  return result;
}

}  // namespace display::qt

namespace display::qt {

bool ShowsFocusCues(HWND hwnd) {
  return (SendMessageA(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) == 0;
}

void DrawFocusCue(QPainter& painter, const QRect& rect, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  // A cosmetic pen with dashes of one pixel: the dotted line of the focus.
  QPen pen(color, 0);
  pen.setDashPattern({1.0, 1.0});
  painter.setPen(pen);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  painter.restore();
}

QColor GrayText() { return FromColorRef(GetSysColor(COLOR_GRAYTEXT)); }

}  // namespace display::qt
