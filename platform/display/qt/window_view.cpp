// SPDX-License-Identifier: MIT
#include "platform/display/qt/window_view.h"

#include <QApplication>
#include <QVariant>

#include "platform/display/qt/non_client_frame.h"
#include "platform/display/qt/window_state.h"

namespace display::qt {
namespace {

constexpr const char* kHwndProperty = "win.hwnd";

// A child of a class that draws nothing of its own.
class PlainView : public WindowView {
 public:
  PlainView(HWND hwnd, QWidget* parent) : WindowView(hwnd) { Adopt(new QWidget(parent)); }
  void Sync() override { SyncChildFrame(); }
};

}  // namespace

WindowView::~WindowView() {
  delete widget_.data();
  delete frame_.data();
}

void WindowView::Adopt(QWidget* widget) {
  widget_ = widget;
  QVariant tag = QVariant::fromValue(reinterpret_cast<quintptr>(hwnd_));
  widget->setProperty(kHwndProperty, tag);
  // The keyboard focus is the window system's: Qt moves it only when told.
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setAttribute(Qt::WA_InputMethodEnabled, false);
  if (IsTopLevelWindow(hwnd_) || FrameEdgesOf(ExStyle(hwnd_)).Thickness() == 0) return;
  frame_ = new NonClientFrame(widget->parentWidget());
  frame_->setProperty(kHwndProperty, tag);
  frame_->setFocusPolicy(Qt::NoFocus);
  widget->setParent(frame_);
}

QWidget* WindowView::Outer() const {
  return frame_ ? static_cast<QWidget*>(frame_.data()) : widget_.data();
}

void WindowView::ShowFocus(bool focused) {
  if (widget_ == nullptr) return;
  if (focused) {
    // As if tabbed to: the style then draws the focus cue.
    widget_->setFocus(Qt::TabFocusReason);
  } else if (widget_->hasFocus()) {
    widget_->clearFocus();
  }
}

void WindowView::SyncChildFrame() {
  if (widget_ == nullptr) return;
  QRect placement = Placement(hwnd_);
  DWORD style = Style(hwnd_);
  if (frame_) {
    FrameEdges edges = FrameEdgesOf(ExStyle(hwnd_));
    bool thicker = edges.Thickness() != frame_->Edges().Thickness();
    frame_->SetEdges(edges);
    if (placement != placed_ || thicker) {
      placed_ = placement;
      frame_->setGeometry(placement);
      int edge = edges.Thickness();
      QRect client = QRect(QPoint(0, 0), placement.size()).adjusted(edge, edge, -edge, -edge);
      widget_->setGeometry(client);
    }
    frame_->setVisible((style & WS_VISIBLE) != 0);
  } else if (placement != placed_) {
    placed_ = placement;
    widget_->setGeometry(placement);
  }
  widget_->setEnabled((style & WS_DISABLED) == 0);
  widget_->setVisible((style & WS_VISIBLE) != 0);
}

QString WithoutMnemonics(const QString& text) {
  QString shown;
  shown.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  return shown;
}

bool ApplyControlColors(HWND hwnd, QWidget* widget, QPalette::ColorRole text,
                        QPalette::ColorRole background) {
  Colors colors = ControlColors(hwnd);
  QPalette palette = widget->palette();
  if (colors.text.isValid()) {
    palette.setColor(QPalette::Active, text, colors.text);
    palette.setColor(QPalette::Inactive, text, colors.text);
  }
  palette.setColor(QPalette::Disabled, text, GrayText());
  if (colors.background.isValid()) palette.setColor(background, colors.background);
  widget->setPalette(palette);
  return colors.background.isValid();
}

std::unique_ptr<WindowView> CreateView(HWND hwnd, QWidget* parent) {
  if (IsTopLevelWindow(hwnd)) return CreateTopLevelView(hwnd, parent);
  std::string className = ClassName(hwnd);
  if (className == "Button") return CreateButtonView(hwnd, parent);
  if (className == "Edit") return CreateEditView(hwnd, parent);
  if (className == "Static") return CreateStaticView(hwnd, parent);
  if (className == "SysListView32") return CreateListView(hwnd, parent);
  return std::make_unique<PlainView>(hwnd, parent);
}

HWND HwndOfWidget(const QObject* object) {
  for (auto* widget = qobject_cast<const QWidget*>(object); widget != nullptr;
       widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
    QVariant tag = widget->property(kHwndProperty);
    if (tag.isValid()) return reinterpret_cast<HWND>(tag.value<quintptr>());
  }
  return nullptr;
}

QWidget* TopLevelWidgetOf(HWND hwnd) {
  if (hwnd == nullptr) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (HwndOfWidget(widget) == hwnd) return widget;
  }
  return nullptr;
}

}  // namespace display::qt
