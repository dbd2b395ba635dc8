// SPDX-License-Identifier: MIT
// "Button" windows: push buttons, and group boxes, which are only a frame
// with a title behind the controls they hold.
#include <QPainter>
#include <QPushButton>

#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

class PushButtonView : public WindowView {
 public:
  PushButtonView(HWND hwnd, QWidget* parent) : WindowView(hwnd), button_(new QPushButton(parent)) {
    Adopt(button_);
    button_->setAutoDefault(false);
    // Qt has pressed the button under the mouse; the window system decides
    // what the click does.
    QObject::connect(button_, &QPushButton::clicked, [hwnd] { win::PostClick(hwnd); });
  }

  void Sync() override {
    SyncChildFrame();
    button_->setText(WindowText(Hwnd()));
    button_->setDefault((Style(Hwnd()) & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  }

 private:
  QPushButton* button_;
};

// An etched rectangle with the title set into its top edge, drawn over
// nothing: the dialog shows through, as it does through a Windows group box.
class GroupFrame : public QWidget {
 public:
  using QWidget::QWidget;

  void SetTitle(const QString& title) {
    if (title == title_) return;
    title_ = title;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QFontMetrics metrics = fontMetrics();
    int top = metrics.height() / 2;
    QRect frame = rect().adjusted(0, top, -2, -2);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    if (title_.isEmpty()) return;
    QString shown = WithoutMnemonics(title_);
    QRect text(metrics.averageCharWidth(), 0, metrics.horizontalAdvance(shown) + 4,
               metrics.height());
    painter.fillRect(text, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(text, Qt::AlignCenter, shown);
  }

 private:
  QString title_;
};

class GroupBoxView : public WindowView {
 public:
  GroupBoxView(HWND hwnd, QWidget* parent) : WindowView(hwnd), frame_(new GroupFrame(parent)) {
    Adopt(frame_);
    // Behind its siblings and transparent to the mouse, as a group box is:
    // the controls it frames come before it in a template.
    Outer()->lower();
    Outer()->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void Sync() override {
    SyncChildFrame();
    frame_->SetTitle(WindowText(Hwnd()));
  }

 private:
  GroupFrame* frame_;
};

}  // namespace

std::unique_ptr<WindowView> CreateButtonView(HWND hwnd, QWidget* parent) {
  if ((Style(hwnd) & BS_TYPEMASK) == BS_GROUPBOX)
    return std::make_unique<GroupBoxView>(hwnd, parent);
  return std::make_unique<PushButtonView>(hwnd, parent);
}

}  // namespace display::qt
