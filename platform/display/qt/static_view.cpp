// "Static" windows: text, an icon or a bitmap. They take no input: the mouse
// goes through them to the dialog, as on Windows.
#include <QLabel>

#include "platform/display/qt/images.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

class StaticView : public WindowView {
 public:
  StaticView(HWND hwnd, QWidget* parent) : WindowView(hwnd), label_(new QLabel(parent)) {
    Adopt(label_);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    label_->setTextFormat(Qt::PlainText);
  }

  void Sync() override {
    SyncChildFrame();
    DWORD style = Style(Hwnd());
    DWORD kind = style & SS_TYPEMASK;
    Qt::Alignment vertical = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    if (kind == SS_ICON || kind == SS_BITMAP) {
      // Drawn at the picture's own size from the top left corner.
      label_->setAlignment(Qt::AlignLeft | vertical);
      label_->setPixmap(kind == SS_ICON ? IconPixmap(reinterpret_cast<HICON>(
                                              SendMessageA(Hwnd(), STM_GETICON, 0, 0)))
                                        : BitmapPixmap(reinterpret_cast<HBITMAP>(SendMessageA(
                                              Hwnd(), STM_GETIMAGE, IMAGE_BITMAP, 0))));
    } else {
      Qt::Alignment horizontal = kind == SS_CENTER  ? Qt::AlignHCenter
                                 : kind == SS_RIGHT ? Qt::AlignRight
                                                    : Qt::AlignLeft;
      label_->setAlignment(horizontal | vertical);
      label_->setWordWrap(true);
      QString text = WindowText(Hwnd());
      label_->setText((style & SS_NOPREFIX) ? text : WithoutMnemonics(text));
    }
    // The brush paints the static's rectangle; a hollow one leaves the dialog's.
    label_->setAutoFillBackground(
        ApplyControlColors(Hwnd(), label_, QPalette::WindowText, QPalette::Window));
  }

 private:
  QLabel* label_;
};

}  // namespace

std::unique_ptr<WindowView> CreateStaticView(HWND hwnd, QWidget* parent) {
  return std::make_unique<StaticView>(hwnd, parent);
}

}  // namespace display::qt
