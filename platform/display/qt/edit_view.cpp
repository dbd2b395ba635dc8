// SPDX-License-Identifier: MIT
// "Edit" windows (single line). The text, the caret, the selection and how
// far the text is scrolled are the window system's: keys reach it as key
// messages and the mouse as mouse messages, and the line edit only draws
// what it holds (the frame as the style draws a line edit's, then the text,
// the selection and the caret where the window system lays them out), so
// every other way Qt has of changing the text is shut.
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QStyleOptionFrame>
#include <QTimer>

#include "platform/display/qt/non_client_frame.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

// A line edit's text stands this far inside its contents, as Qt's own does.
constexpr int kTextMargin = 2;

WPARAM MouseKeys(const QMouseEvent& event) {
  WPARAM keys = 0;
  if (event.buttons() & Qt::LeftButton) keys |= MK_LBUTTON;
  if (event.buttons() & Qt::RightButton) keys |= MK_RBUTTON;
  if (event.modifiers() & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (event.modifiers() & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

class EditBox : public QLineEdit {
 public:
  EditBox(HWND hwnd, QWidget* parent) : QLineEdit(parent), hwnd_(hwnd) {
    setAcceptDrops(false);
    // The window system's menu, asked for by the right button; never Qt's,
    // nor (passed up) the dialog's system menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    blink_.setTimerType(Qt::CoarseTimer);
    QObject::connect(&blink_, &QTimer::timeout, this, [this] {
      caretOn_ = !caretOn_;
      update(CaretRect());
    });
    QObject::connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
                     [this] { RestartCaret(); });
  }

  // The caret shows afresh wherever it now is, and blinks from there.
  void RestartCaret() {
    caretOn_ = true;
    int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (HasCaret() && flash > 0) {
      blink_.start(flash / 2);
    } else {
      blink_.stop();
    }
    update();
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Post(WM_LBUTTONDOWN, *event);
    if (event->button() == Qt::RightButton) Post(WM_RBUTTONDOWN, *event);
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Post(WM_LBUTTONDBLCLK, *event);
    if (event->button() == Qt::RightButton) Post(WM_RBUTTONDOWN, *event);
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (event->buttons() & Qt::LeftButton) Post(WM_MOUSEMOVE, *event);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) Post(WM_LBUTTONUP, *event);
    if (event->button() == Qt::RightButton) Post(WM_RBUTTONUP, *event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
    win::EditLayout layout;
    if (!win::GetEditLayout(hwnd_, &layout)) return;
    QRect area = TextArea();
    int dx = Offset(layout);
    QFontMetrics metrics(font());
    int top = area.top() + (area.height() - metrics.height() + 1) / 2;
    QPoint origin(layout.textLeft + dx, top + metrics.ascent());
    QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                 : isActiveWindow() ? QPalette::Active
                                                    : QPalette::Inactive;
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(palette().color(group, QPalette::Text));
    painter.drawText(origin, text());
    if (layout.selectionLeft != layout.selectionRight && ShowsSelection()) {
      QRect selected(layout.selectionLeft + dx, top, layout.selectionRight - layout.selectionLeft,
                     metrics.height());
      painter.fillRect(selected, palette().color(group, QPalette::Highlight));
      painter.save();
      painter.setClipRect(selected & area);
      painter.setPen(palette().color(group, QPalette::HighlightedText));
      painter.drawText(origin, text());
      painter.restore();
    }
    if (HasCaret() && caretOn_) {
      painter.fillRect(QRect(layout.caretX + dx, top, 1, metrics.height()),
                       palette().color(group, QPalette::Text));
    }
  }

 private:
  // Where the text goes inside the widget.
  QRect TextArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
    return contents.adjusted(kTextMargin, 0, -kTextMargin, 0);
  }

  // From the window system's client coordinates to the widget's: its text
  // area's left edge on this one's.
  int Offset(const win::EditLayout& layout) const {
    return TextArea().left() - layout.textArea.left;
  }

  QRect CaretRect() const {
    win::EditLayout layout;
    if (!win::GetEditLayout(hwnd_, &layout)) return rect();
    return QRect(layout.caretX + Offset(layout) - 1, 0, 3, height());
  }

  bool HasCaret() const { return GetFocus() == hwnd_ && isEnabled(); }

  // An edit without the focus hides its selection, unless told not to.
  bool ShowsSelection() const { return GetFocus() == hwnd_ || (Style(hwnd_) & ES_NOHIDESEL) != 0; }

  void Post(UINT message, const QMouseEvent& event) {
    win::EditLayout layout;
    if (!win::GetEditLayout(hwnd_, &layout)) return;
    QPoint at = event.position().toPoint();
    win::PostMouseInput(hwnd_, message, MouseKeys(event), at.x() - Offset(layout),
                        at.y() + layout.textArea.top - TextArea().top());
  }

  HWND hwnd_;
  QTimer blink_;
  bool caretOn_ = true;
};

class EditView : public WindowView {
 public:
  EditView(HWND hwnd, QWidget* parent) : WindowView(hwnd), edit_(new EditBox(hwnd, parent)) {
    Adopt(edit_);
  }

  void Sync() override {
    SyncChildFrame();
    DWORD style = Style(Hwnd());
    edit_->setFrame(DrawsOwnBorder(Hwnd()));
    QString text = WindowText(Hwnd());
    if (edit_->text() != text) edit_->setText(text);
    ApplyControlColors(Hwnd(), edit_, QPalette::Text, QPalette::Base);
    // Grey text drawn unhinted smears its strokes over two pixels each, and
    // none of them reaches the grey; hinted, the strokes keep to whole pixels.
    QFont font = WindowFont(Hwnd());
    if (style & WS_DISABLED) font.setHintingPreference(QFont::PreferFullHinting);
    if (edit_->font() != font) edit_->setFont(font);
    edit_->RestartCaret();
  }

  void ShowFocus(bool focused) override {
    WindowView::ShowFocus(focused);
    edit_->RestartCaret();
  }

 private:
  EditBox* edit_;
};

}  // namespace

std::unique_ptr<WindowView> CreateEditView(HWND hwnd, QWidget* parent) {
  return std::make_unique<EditView>(hwnd, parent);
}

}  // namespace display::qt
