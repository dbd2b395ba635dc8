// SPDX-License-Identifier: MIT
// Top-level windows (dialogs and message boxes): a desktop window whose frame
// is the desktop's, with the caption, icon and buttons that the window's
// style asks for. What the desktop does to it (close, minimise, restore, the
// window menu) goes back to the window system as system commands.
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QMoveEvent>
#include <QPainter>
#include <vector>

#include "platform/display/qt/images.h"
#include "platform/display/qt/system_menu.h"
#include "platform/display/qt/window_state.h"
#include "platform/display/qt/window_view.h"

namespace display::qt {
namespace {

Qt::WindowFlags FlagsOf(DWORD style, bool owned) {
  Qt::WindowFlags flags = (owned ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint;
  if ((style & WS_CAPTION) == WS_CAPTION) {
    flags |= Qt::WindowTitleHint;
  } else if ((style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME | WS_BORDER)) == 0) {
    flags |= Qt::FramelessWindowHint;
  }
  if (style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if ((style & WS_SYSMENU) && (style & WS_MINIMIZEBOX)) flags |= Qt::WindowMinimizeButtonHint;
  if ((style & WS_SYSMENU) && (style & WS_MAXIMIZEBOX)) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

class TopLevelWindow : public QWidget {
 public:
  TopLevelWindow(HWND hwnd, QWidget* owner)
      : QWidget(owner, FlagsOf(Style(hwnd), owner)), hwnd_(hwnd) {
    setAttribute(Qt::WA_InputMethodEnabled, false);
  }

  // Where the window system last placed the window, or the desktop moved it.
  QRect placed;

  void SetPaint(const win::PaintRecord& paint) {
    icons_.clear();
    for (const win::DrawnIcon& drawn : paint.icons) {
      icons_.push_back(DrawnPixmap{QPoint(drawn.x, drawn.y), IconPixmap(drawn.icon)});
    }
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (const DrawnPixmap& icon : icons_) painter.drawPixmap(icon.at, icon.pixmap);
  }

  // The close box, Alt+F4 and the desktop's other ways of closing: the window
  // system decides, and a window without a system menu has no close box.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (Style(hwnd_) & WS_SYSMENU) win::PostSysCommand(hwnd_, SC_CLOSE);
  }

  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    bool minimized = isMinimized();
    if (minimized != static_cast<bool>(IsIconic(hwnd_))) {
      win::PostSysCommand(hwnd_, minimized ? SC_MINIMIZE : SC_RESTORE);
    }
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    ShowSystemMenu(hwnd_, this, event->globalPos());
  }

  // The desktop moved the window (the user dragged it, or the window manager
  // placed it elsewhere than asked): the window system takes the new place.
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    if (!event->spontaneous() || !isVisible()) return;
    win::WindowMovedByUser(hwnd_, pos().x(), pos().y());
    placed.moveTopLeft(pos());
  }

 private:
  struct DrawnPixmap {
    QPoint at;
    QPixmap pixmap;
  };

  HWND hwnd_;
  std::vector<DrawnPixmap> icons_;
};

class TopLevelView : public WindowView {
 public:
  TopLevelView(HWND hwnd, QWidget* owner)
      : WindowView(hwnd), window_(new TopLevelWindow(hwnd, owner)), owned_(owner != nullptr) {
    Adopt(window_);
    flags_ = FlagsOf(Style(hwnd), owned_);
  }

  void Sync() override {
    DWORD style = Style(Hwnd());
    if (Qt::WindowFlags flags = FlagsOf(style, owned_); flags != flags_) {
      flags_ = flags;
      // Changing the flags hides the window; the shown state follows below.
      window_->setWindowFlags(flags);
    }
    window_->setWindowTitle(WindowText(Hwnd()));
    window_->setFont(WindowFont(Hwnd()));
    SyncIcon();
    window_->setAutoFillBackground(
        ApplyControlColors(Hwnd(), window_, QPalette::WindowText, QPalette::Window));
    SyncPlacement(style);
    SyncShown(style);
  }

  void Raise() override {
    if (!window_->isVisible()) return;
    window_->raise();
    window_->activateWindow();
  }

  void SetPaint(const win::PaintRecord& paint) override { window_->SetPaint(paint); }

 private:
  void SyncIcon() {
    auto big = reinterpret_cast<HICON>(SendMessageA(Hwnd(), WM_GETICON, ICON_BIG, 0));
    auto small = reinterpret_cast<HICON>(SendMessageA(Hwnd(), WM_GETICON, ICON_SMALL, 0));
    QIcon icon;
    for (HICON handle : {big, small}) {
      QPixmap pixmap = IconPixmap(handle);
      if (!pixmap.isNull()) icon.addPixmap(pixmap);
    }
    window_->setWindowIcon(icon);
  }

  // Moved and sized when the window system moved or sized the window, not
  // otherwise: where the user has dragged it stays.
  void SyncPlacement(DWORD style) {
    QRect placement = Placement(Hwnd());
    if (placement == window_->placed) return;
    window_->placed = placement;
    if (style & WS_THICKFRAME) {
      window_->setMinimumSize(0, 0);
      window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      window_->resize(placement.size());
    } else {
      window_->setFixedSize(placement.size());
    }
    window_->move(placement.topLeft());
  }

  void SyncShown(DWORD style) {
    if (!(style & WS_VISIBLE)) {
      window_->hide();
    } else if (IsIconic(Hwnd())) {
      if (!window_->isMinimized()) window_->showMinimized();
    } else if (window_->isMinimized() || !window_->isVisible()) {
      window_->showNormal();
    }
  }

  TopLevelWindow* window_;
  bool owned_;
  Qt::WindowFlags flags_;
};

}  // namespace

std::unique_ptr<WindowView> CreateTopLevelView(HWND hwnd, QWidget* owner) {
  return std::make_unique<TopLevelView>(hwnd, owner);
}

}  // namespace display::qt
