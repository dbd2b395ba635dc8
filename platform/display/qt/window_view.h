// SPDX-License-Identifier: MIT
// A window of the window system as the desktop shows it: one Qt widget,
// made to match the window's state whenever that changed.
#pragma once

#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <memory>

#include "platform/win/display_driver.h"

namespace display::qt {

class NonClientFrame;

class WindowView {
 public:
  explicit WindowView(HWND hwnd) : hwnd_(hwnd) {}
  virtual ~WindowView();
  WindowView(const WindowView&) = delete;
  WindowView& operator=(const WindowView&) = delete;

  HWND Hwnd() const { return hwnd_; }
  QWidget* Widget() const { return widget_; }

  // Reads the window's state and shows it. May run the program's handlers
  // (the colours are asked of the parent), so it is called between
  // messages, never from inside one.
  virtual void Sync() = 0;
  // The window got (true) or lost the keyboard focus.
  virtual void ShowFocus(bool focused);
  // The keyboard focus moved between other windows (a push button looks the
  // default one while no other push button has the focus).
  virtual void FocusMovedElsewhere() {}
  // The window came to the front and became active.
  virtual void Raise() {}
  // What the window's own paint handler drew.
  virtual void SetPaint(const win::PaintRecord&) {}

 protected:
  // Takes the widget and marks it as this window's (see HwndOfWidget). A
  // child whose extended styles ask for a frame gets one around the widget.
  void Adopt(QWidget* widget);
  // Position in the parent, frame, shown and enabled state: what every child
  // window has.
  void SyncChildFrame();
  // The widget that stands in the parent: the frame, or the widget itself.
  QWidget* Outer() const;

 private:
  HWND hwnd_;
  QPointer<QWidget> widget_;
  QPointer<NonClientFrame> frame_;
  QRect placed_;
};

// Gives `widget` the colours the window's parent chose for it
// (WM_CTLCOLOR*): the text colour while enabled (a disabled control shows its
// text in the system's grey text colour whatever its parent says), and the
// brush's colour as `background`.
// False when the brush paints nothing.
bool ApplyControlColors(HWND hwnd, QWidget* widget, QPalette::ColorRole text,
                        QPalette::ColorRole background);

// A control's text as shown: "&x" marks a mnemonic (shown here by the letter
// alone) and "&&" stands for an ampersand.
QString WithoutMnemonics(const QString& text);

// The view for a window of the class and kind the window system gives it;
// `parent` is the widget of its parent (a child) or of its owner (a top-level
// window, which is then the owner's dialog), or nullptr.
std::unique_ptr<WindowView> CreateView(HWND hwnd, QWidget* parent);

// Child controls, by window class.
std::unique_ptr<WindowView> CreateButtonView(HWND hwnd, QWidget* parent);
std::unique_ptr<WindowView> CreateEditView(HWND hwnd, QWidget* parent);
std::unique_ptr<WindowView> CreateStaticView(HWND hwnd, QWidget* parent);
std::unique_ptr<WindowView> CreateListView(HWND hwnd, QWidget* parent);
std::unique_ptr<WindowView> CreateTopLevelView(HWND hwnd, QWidget* owner);

// The window that `object` shows, looking from a widget up to its own
// top-level widget (a popup of ours is not one of our windows); nullptr for
// objects that show none.
HWND HwndOfWidget(const QObject* object);
// The top-level widget that shows `hwnd`, or nullptr.
QWidget* TopLevelWidgetOf(HWND hwnd);

}  // namespace display::qt
