// SPDX-License-Identifier: MIT
#include "platform/display/qt/non_client_frame.h"

#include <QPainter>

#include "platform/display/qt/window_state.h"
#include "platform/win/wingdi.h"

namespace display::qt {
namespace {

QColor SystemColor(int index) {
  COLORREF color = GetSysColor(index);
  return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// One line of a bevel around `box`: its top and left in `topLeft`, its
// bottom and right in `bottomRight`; the box then shrinks by that line.
void Bevel(QPainter& painter, QRect& box, const QColor& topLeft, const QColor& bottomRight) {
  if (box.width() <= 0 || box.height() <= 0) return;
  painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), topLeft);
  painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), topLeft);
  painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), bottomRight);
  painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), bottomRight);
  box.adjust(1, 1, -1, -1);
}

}  // namespace

FrameEdges FrameEdgesOf(DWORD exStyle) {
  FrameEdges edges;
  edges.dialogFrame = (exStyle & WS_EX_DLGMODALFRAME) != 0;
  edges.clientEdge = (exStyle & WS_EX_CLIENTEDGE) != 0;
  edges.staticEdge = (exStyle & WS_EX_STATICEDGE) != 0;
  return edges;
}

bool DrawsOwnBorder(HWND hwnd) {
  return (Style(hwnd) & WS_BORDER) && !(ExStyle(hwnd) & WS_EX_DLGMODALFRAME);
}

void NonClientFrame::SetEdges(FrameEdges edges) {
  if (edges.dialogFrame == edges_.dialogFrame && edges.clientEdge == edges_.clientEdge &&
      edges.staticEdge == edges_.staticEdge) {
    return;
  }
  edges_ = edges;
  update();
}

void NonClientFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect box = rect();
  if (edges_.dialogFrame) {
    Bevel(painter, box, SystemColor(COLOR_3DLIGHT), SystemColor(COLOR_3DDKSHADOW));
    Bevel(painter, box, SystemColor(COLOR_3DHILIGHT), SystemColor(COLOR_3DSHADOW));
    Bevel(painter, box, SystemColor(COLOR_3DFACE), SystemColor(COLOR_3DFACE));
  }
  if (edges_.clientEdge) {
    Bevel(painter, box, SystemColor(COLOR_3DSHADOW), SystemColor(COLOR_3DHILIGHT));
    Bevel(painter, box, SystemColor(COLOR_3DDKSHADOW), SystemColor(COLOR_3DLIGHT));
  }
  if (edges_.staticEdge) {
    Bevel(painter, box, SystemColor(COLOR_3DSHADOW), SystemColor(COLOR_3DHILIGHT));
  }
}

}  // namespace display::qt
