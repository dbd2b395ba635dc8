// SPDX-License-Identifier: MIT
// "Static" windows: text, an icon or a bitmap. They take no input: the mouse
// goes through them to the dialog, as on Windows.
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "platform/display/qt/images.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

// The text, wrapped at words as a static's is. The faces here are not quite
// those that templates were laid out in, so a label one line high can be a
// little too short for its text; the text is then drawn condensed to fit,
// down to four fifths of its width, rather than have its end wrapped out of
// sight.
class StaticText : public QWidget {
 public:
  using QWidget::QWidget;

  void Set(const QString& text, Qt::Alignment alignment) {
    if (text == text_ && alignment == alignment_) return;
    text_ = text;
    alignment_ = alignment;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QFontMetrics metrics = fontMetrics();
    int width = metrics.horizontalAdvance(text_);
    bool oneLine = height() < 2 * metrics.height();
    if (!oneLine || width <= this->width() || this->width() <= 0) {
      painter.drawText(rect(), static_cast<int>(alignment_) | Qt::TextWordWrap, text_);
      return;
    }
    qreal scale = std::max(0.8, this->width() / static_cast<qreal>(width));
    painter.scale(scale, 1.0);
    QRectF box(0, 0, this->width() / scale, height());
    painter.setClipRect(box);
    painter.drawText(box, static_cast<int>(alignment_), text_);
  }

 private:
  QString text_;
  Qt::Alignment alignment_;
};

class TextStaticView : public WindowView {
 public:
  TextStaticView(HWND hwnd, QWidget* parent) : WindowView(hwnd), text_(new StaticText(parent)) {
    Adopt(text_);
    text_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void Sync() override {
    SyncChildFrame();
    DWORD style = Style(Hwnd());
    DWORD kind = style & SS_TYPEMASK;
    Qt::Alignment horizontal = kind == SS_CENTER  ? Qt::AlignHCenter
                               : kind == SS_RIGHT ? Qt::AlignRight
                                                  : Qt::AlignLeft;
    Qt::Alignment vertical = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    QString text = WindowText(Hwnd());
    text_->Set((style & SS_NOPREFIX) ? text : WithoutMnemonics(text), horizontal | vertical);
    // The brush paints the static's rectangle; a hollow one leaves the dialog's.
    text_->setAutoFillBackground(
        ApplyControlColors(Hwnd(), text_, QPalette::WindowText, QPalette::Window));
  }

 private:
  StaticText* text_;
};

class PictureStaticView : public WindowView {
 public:
  PictureStaticView(HWND hwnd, QWidget* parent) : WindowView(hwnd), label_(new QLabel(parent)) {
    Adopt(label_);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }

  void Sync() override {
    SyncChildFrame();
    DWORD style = Style(Hwnd());
    // Drawn at the picture's own size from the top left corner.
    Qt::Alignment vertical = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    label_->setAlignment(Qt::AlignLeft | vertical);
    if ((style & SS_TYPEMASK) == SS_ICON) {
      label_->setPixmap(
          IconPixmap(reinterpret_cast<HICON>(SendMessageA(Hwnd(), STM_GETICON, 0, 0))));
    } else {
      label_->setPixmap(BitmapPixmap(
          reinterpret_cast<HBITMAP>(SendMessageA(Hwnd(), STM_GETIMAGE, IMAGE_BITMAP, 0))));
    }
    label_->setAutoFillBackground(
        ApplyControlColors(Hwnd(), label_, QPalette::WindowText, QPalette::Window));
  }

 private:
  QLabel* label_;
};

}  // namespace

std::unique_ptr<WindowView> CreateStaticView(HWND hwnd, QWidget* parent) {
  DWORD kind = Style(hwnd) & SS_TYPEMASK;
  if (kind == SS_ICON || kind == SS_BITMAP)
    return std::make_unique<PictureStaticView>(hwnd, parent);
  return std::make_unique<TextStaticView>(hwnd, parent);
}

}  // namespace display::qt
