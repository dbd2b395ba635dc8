// SPDX-License-Identifier: MIT
// The Qt display: the window system's top-level windows as desktop windows
// (Qt 6 Widgets), their controls as widgets placed from dialog units, and the
// user's keys and clicks as the window system's messages.
//
// Changes are shown between messages: a notice from the window system only
// marks the window, and the next wait for input brings every marked widget up
// to date before it lets Qt run. So the program's handlers never run inside
// Qt's, and Qt's never inside the program's. While a handler blocks (a pause,
// a device's reply), Qt runs too, so that the windows stay painted and the
// desktop sees them alive; the widgets then show what they showed before the
// handler ran, since bringing them up to date asks the program for colours.
#pragma once

#include <memory>
#include <string>

#include "platform/win/display_driver.h"

class QApplication;
class QWidget;

namespace display::qt {

class QtDisplay final : public win::DisplayDriver {
 public:
  // Connects to the desktop (making the QApplication, unless the process has
  // one) and becomes the current display driver. nullptr when no desktop is
  // named in the environment (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM),
  // where Qt would end the process instead. `argc` and `argv` must outlive
  // the display. `desktopEntry` is the program's desktop entry id (its file
  // name without ".desktop"): under Wayland the windows carry it as their
  // app id, by which the desktop finds the entry's name and icon; empty
  // leaves Qt's choice, the executable's name.
  static std::unique_ptr<QtDisplay> Open(int& argc, char** argv, const std::string& desktopEntry = {});
  // Stops being the display driver and closes the windows it shows.
  ~QtDisplay() override;
  QtDisplay(const QtDisplay&) = delete;
  QtDisplay& operator=(const QtDisplay&) = delete;

  // The widget that shows `hwnd`, once a wait has shown it; nullptr before.
  QWidget* WidgetOf(HWND hwnd) const;

  void WindowCreated(HWND hwnd) override;
  void WindowDestroyed(HWND hwnd) override;
  void WindowChanged(HWND hwnd, win::WindowChange change) override;
  void MessageBoxShown(HWND box, const win::MessageBoxInfo& info) override;
  void Painted(HWND hwnd, const win::PaintRecord& paint) override;
  win::FontMetrics MeasureFont(const char* faceName, int pointSize, int weight) override;
  // Runs Qt's event loop until the window system's queue has something,
  // `fd` is readable or the deadline passes. With no deadline, no descriptor
  // and no window shown, nothing can come.
  win::WaitResult WaitForInput(devices::TimePoint deadline, int fd) override;
  // Kept for the window that the next update brings to the foreground.
  void TakeActivationToken(const std::string& token) override;
  // Runs Qt's event loop until `until` or until `fd` is ready, bringing no
  // widget up to date: Qt repaints what it shows and answers the desktop's
  // pings, and the input it takes goes into the queue. With no window shown
  // it only blocks, and ends the process should the desktop go meanwhile.
  bool BlockUntil(devices::TimePoint until, devices::WaitFd fd) override;
  // The primary screen's size and the part of it that the desktop's panels
  // leave free, in Qt's pixels; the default screen when Qt knows none.
  SIZE ScreenSize() override;
  RECT WorkArea() override;
  int ScrollBarSize() override;
  // Measured in the font that the edit controls draw in.
  std::vector<int> TextEdges(const LOGFONTA& font, const std::string& text) override;
  void ShowPopupMenu(const win::ShownMenu& menu) override;
  // The desktop's clipboard (QClipboard): what another program copied is
  // pasted here, and what is copied here stays on offer to others.
  void SetClipboardText(const std::string& text) override;
  bool ClipboardText(std::string* text) override;
  void Beep() override;

 private:
  struct State;
  explicit QtDisplay(std::unique_ptr<QApplication> application);

  // Shows the current state of every window that changed.
  void Update();

  std::unique_ptr<QApplication> application_;
  std::unique_ptr<State> state_;
};

}  // namespace display::qt
