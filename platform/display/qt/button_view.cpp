// SPDX-License-Identifier: MIT
// "Button" windows: push buttons, and group boxes, which are only a frame
// with a title behind the controls they hold.
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

// A push button drawn by the style, with the window system's keyboard cues
// drawn over it: the dotted rectangle inside the face of the button with the
// focus, and the black frame of the button that Enter would press. The
// style's own focus and default looks are left out, so that the cues show
// exactly when the window system says.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

  void SetCues(bool focusCue, bool defaultFrame) {
    if (focusCue == focusCue_ && defaultFrame == defaultFrame_) return;
    focusCue_ = focusCue;
    defaultFrame_ = defaultFrame;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    option.features &= ~(QStyleOptionButton::DefaultButton | QStyleOptionButton::AutoDefaultButton);
    QColor ink = palette().color(QPalette::Active, QPalette::ButtonText);
    if (defaultFrame_) {
      // The frame takes the outermost pixel; the face is drawn inside it.
      option.rect = rect().adjusted(1, 1, -1, -1);
      painter.drawControl(QStyle::CE_PushButton, option);
      painter.setPen(ink);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(rect().adjusted(0, 0, -1, -1));
    } else {
      painter.drawControl(QStyle::CE_PushButton, option);
    }
    if (focusCue_) DrawFocusCue(painter, rect().adjusted(3, 3, -3, -3), ink);
  }

 private:
  bool focusCue_ = false;
  bool defaultFrame_ = false;
};

// Whether `hwnd` is a push button, default or not.
bool IsPushButton(HWND hwnd) {
  return hwnd != nullptr && (SendMessageA(hwnd, WM_GETDLGCODE, 0, 0) &
                             (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

class PushButtonView : public WindowView {
 public:
  PushButtonView(HWND hwnd, QWidget* parent) : WindowView(hwnd), button_(new PushButton(parent)) {
    Adopt(button_);
    button_->setAutoDefault(false);
    // Qt has pressed the button under the mouse; the window system decides
    // what the click does.
    QObject::connect(button_, &QPushButton::clicked, [hwnd] { win::PostClick(hwnd); });
  }

  void Sync() override {
    SyncChildFrame();
    button_->setText(WindowText(Hwnd()));
    ShowCues();
  }

  void ShowFocus(bool focused) override {
    WindowView::ShowFocus(focused);
    ShowCues();
  }
  void FocusMovedElsewhere() override { ShowCues(); }

 private:
  // The push button with the focus is the one that Enter presses, and looks
  // it; while no push button of the dialog has the focus, the dialog's
  // default push button does.
  void ShowCues() {
    HWND focus = GetFocus();
    bool focused = focus == Hwnd();
    bool isDefault = (Style(Hwnd()) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    bool otherButtonFocused = !focused && focus != nullptr &&
                              GetParent(focus) == GetParent(Hwnd()) && IsPushButton(focus);
    button_->SetCues(focused && ShowsFocusCues(Hwnd()),
                     focused || (isDefault && !otherButtonFocused));
  }

  PushButton* button_;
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
