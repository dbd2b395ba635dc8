// SPDX-License-Identifier: MIT
// The frame that a child window's styles draw around its client area, as the
// window system's non-client area: the dialog frame (WS_EX_DLGMODALFRAME, a
// raised double edge with a line of the face colour inside), the client edge
// (WS_EX_CLIENTEDGE, a sunken double edge) and the static edge
// (WS_EX_STATICEDGE, a sunken single one), outermost first. A plain
// WS_BORDER is the control's own to draw, except that a dialog frame takes
// its place.
#pragma once

#include <QWidget>

#include "platform/win/winuser.h"

namespace display::qt {

struct FrameEdges {
  bool dialogFrame = false;
  bool clientEdge = false;
  bool staticEdge = false;

  int Thickness() const {
    return (dialogFrame ? 3 : 0) + (clientEdge ? 2 : 0) + (staticEdge ? 1 : 0);
  }
};

FrameEdges FrameEdgesOf(DWORD exStyle);

// Whether the control shows a WS_BORDER of its own.
bool DrawsOwnBorder(HWND hwnd);

// Holds a control's widget inside the frame, which it paints.
class NonClientFrame : public QWidget {
 public:
  using QWidget::QWidget;

  void SetEdges(FrameEdges edges);
  FrameEdges Edges() const { return edges_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  FrameEdges edges_;
};

}  // namespace display::qt
