// SPDX-License-Identifier: MIT
// The display driver interface.
//
// The window system keeps all state (windows, texts, styles, focus, list rows,
// colours); a display driver only shows it and feeds the user's input back.
// The window system tells the driver what changed; the driver reads the state
// through the ordinary calls (GetWindowTextA, GetWindowLongPtrA, IsIconic,
// SendMessageA with LVM_* or STM_GETIMAGE, ...) and the few helpers below.
// Input comes back as the layer's messages: key messages with Windows
// virtual-key codes and lParam bits, clicks as the controls' notifications.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/win/wingdi.h"
#include "platform/win/winuser.h"

namespace win {

enum class WindowChange {
  Text,        // window text
  Style,       // style or extended style
  Enabled,     // enabled state
  Visibility,  // shown, hidden, minimised or restored
  Geometry,    // position or size
  Content,     // a control's own state: image, list rows and columns, selection
  Focus,       // the window got or lost the keyboard focus
  Cues,        // its keyboard cues (focus rectangles, underlined mnemonics) were shown or hidden
  Raised,      // brought to the foreground
};

struct MessageBoxInfo {
  HWND owner = nullptr;
  std::string caption;
  std::string text;
  UINT type = 0;  // MB_* buttons and icon, as passed to MessageBoxA
};

struct DrawnIcon {
  int x = 0;
  int y = 0;
  HICON icon = nullptr;
};

// What a window's paint handler drew between BeginPaint and EndPaint.
struct PaintRecord {
  std::vector<DrawnIcon> icons;
};

struct FontMetrics {
  int averageCharWidth = 0;
  int charHeight = 0;
};

// A popup menu as shown: its items copied when it opened.
struct ShownMenuItem {
  UINT id = 0;  // 0 for a separator
  std::string text;
  bool enabled = true;
};
struct ShownMenu {
  HWND owner = nullptr;
  POINT at{};  // screen coordinates
  std::vector<ShownMenuItem> items;
};

enum class WaitResult {
  Woken,         // input was fed, the descriptor is readable or the deadline passed
  NothingCanCome // no input, no device activity and no deadline: waiting would never end
};

class DisplayDriver {
 public:
  virtual ~DisplayDriver() = default;

  virtual void WindowCreated(HWND hwnd) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;
  virtual void WindowChanged(HWND hwnd, WindowChange change) = 0;
  // A message box is up (it is also an ordinary window with its controls).
  virtual void MessageBoxShown(HWND box, const MessageBoxInfo& info) = 0;
  virtual void Painted(HWND hwnd, const PaintRecord& paint) = 0;
  // Metrics of a dialog font, for converting dialog units to pixels.
  virtual FontMetrics MeasureFont(const char* faceName, int pointSize, int weight) = 0;
  // Blocks until input arrives, `fd` (-1 for none) is readable or `deadline`
  // (TimePoint::max() for none) passes, whichever is first.
  virtual WaitResult WaitForInput(devices::TimePoint deadline, int fd) = 0;
  // Another process handed on the desktop's permission to bring a window
  // forward (Wayland's activation token), for the window that the process
  // brings to the foreground next. A desktop that needs none ignores it.
  virtual void TakeActivationToken(const std::string& /*token*/) {}
  // The program's thread blocks in a wait of its own (Sleep, a device's
  // input or output) until `until`, or until `fd` is ready (true). The
  // windows stay alive meanwhile: a driver that shows them keeps them
  // painted as they were last shown and answers the desktop, and input that
  // arrives goes into the queue, for the message loop to take afterwards.
  // Nothing of the program runs here. The default only blocks.
  virtual bool BlockUntil(devices::TimePoint until, devices::WaitFd fd) {
    return devices::PollOrSleepUntil(until, fd);
  }
  // The primary screen in pixels, and its work area: the part that the
  // desktop's panels leave to windows. A driver without a screen of its own
  // has one of 1024 by 768, all of it work area.
  virtual SIZE ScreenSize() { return SIZE{1024, 768}; }
  virtual RECT WorkArea() {
    SIZE size = ScreenSize();
    return RECT{0, 0, size.cx, size.cy};
  }
  // The thickness of the scroll bars it draws, in pixels; without a display,
  // that of Windows at 96 dots per inch.
  virtual int ScrollBarSize() { return 17; }
  // Where each character of a line of UTF-8 text in `font` starts, in pixels
  // from the line's start: one entry for every byte offset and one for the
  // end (the line's width), the bytes inside a character at its start. A
  // driver without fonts of its own gives every character the font's
  // average width.
  virtual std::vector<int> TextEdges(const LOGFONTA& font, const std::string& text);
  // Opens a popup menu; the item chosen goes back with PostMenuCommand. A
  // driver that shows nothing drops it.
  virtual void ShowPopupMenu(const ShownMenu&) {}
  // The desktop's clipboard, as text (UTF-8). A driver without a desktop
  // keeps the text in the process.
  virtual void SetClipboardText(const std::string& text) {
    clipboard_ = text;
    clipboardHolds_ = true;
  }
  // False when the clipboard holds no text.
  virtual bool ClipboardText(std::string* text) {
    if (!clipboardHolds_) return false;
    *text = clipboard_;
    return true;
  }
  // The desktop's alert sound (MessageBeep).
  virtual void Beep() {}

 private:
  std::string clipboard_;
  bool clipboardHolds_ = false;
};

// The driver in use; not owned. NULL restores the built-in one, which shows
// nothing and reports a wait that nothing can end. Every blocking wait of the
// clock goes through the driver in use (BlockUntil).
void SetDisplayDriver(DisplayDriver* driver);
DisplayDriver& CurrentDisplayDriver();

// ---- State a driver draws from ---------------------------------------------

// A control's colours as its parent's WM_CTLCOLOR* handler gives them (the
// message is sent now, as a paint would); a dialog answers for itself.
// FALSE for a window that has no parent or does not exist.
struct ControlColors {
  COLORREF text = 0;
  COLORREF background = 0;
  int backgroundMode = OPAQUE;
  HBRUSH brush = nullptr;
};
BOOL GetControlColors(HWND control, ControlColors* colors);

// The PNG bytes of an icon or a bitmap; `systemIcon` is the IDI_* number of a
// system icon (which has no bytes), else 0.
struct ImageData {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  int width = 0;
  int height = 0;
  int systemIcon = 0;
};
BOOL GetIconImage(HICON icon, ImageData* image);

// Where an edit control shows its text, in its client coordinates: the text
// area (client area less frame and margins), where the text's first
// character starts (left of the area when scrolled), the caret, and the
// selection's left and right ends (equal when nothing is selected).
struct EditLayout {
  RECT textArea{};
  int textLeft = 0;
  int caretX = 0;
  int selectionLeft = 0;
  int selectionRight = 0;
};
BOOL GetEditLayout(HWND edit, EditLayout* layout);
BOOL GetBitmapImage(HBITMAP bitmap, ImageData* image);

// ---- Input from the driver ----------------------------------------------------

// The lParam of a key message: repeat count (bits 0-15), scan code (16-23),
// extended key (24), Alt held (29), key already down (30), released (31).
LPARAM MakeKeyData(UINT repeatCount, UINT scanCode, bool extended, bool altDown, bool wasDown,
                   bool released);

// Queues a key message (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) for
// the window with the keyboard focus. With no focus it goes to the active
// window as the system-key form; with no active window it is dropped.
void PostKeyInput(UINT message, WPARAM virtualKey, LPARAM keyData);
// Queues a mouse click on a control, at its client area's corner: a push
// button takes the focus and notifies BN_CLICKED, an edit takes the focus
// with the caret where the click is. Dropped when the window or one
// above it is disabled or hidden.
void PostClick(HWND hwnd);
// Queues a click on row `item` of a list view: the row alone becomes selected
// and focused (with Ctrl held, a selected row is deselected instead), with
// LVN_ITEMCHANGED notices to the parent. A click on a list view below its
// rows is a PostClick.
void PostListItemClick(HWND list, int item);
// Queues a choice from the window's system menu (SC_CLOSE for the close box).
void PostSysCommand(HWND hwnd, UINT command);
// Queues a mouse message (WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK,
// WM_MOUSEMOVE, WM_RBUTTONDOWN, WM_RBUTTONUP) for a window at `x`, `y` of its
// client area, with the buttons and keys held (MK_*). A press on a window that
// does not take input (disabled or hidden, or below such a one) is dropped.
void PostMouseInput(HWND hwnd, UINT message, WPARAM keys, int x, int y);
// Queues the choice of an item of a popup menu (ShowPopupMenu) for its owner,
// as WM_COMMAND.
void PostMenuCommand(HWND owner, UINT id);
// The user (or the desktop) moved a top-level window: its top-left corner is
// now at `x`, `y` on the screen. The window system takes the place as it is,
// without telling the driver again.
void WindowMovedByUser(HWND hwnd, int x, int y);

}  // namespace win
