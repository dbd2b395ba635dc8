// SPDX-License-Identifier: MIT
// Dialogs for the display tests, from templates of the tests' own, with a
// procedure that records the messages that reach the dialog.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/win/winuser.h"

namespace xtest {

// Template ids.
constexpr int kKeysDialog = 2001;      // no control takes the focus: keys go to the dialog
constexpr int kControlsDialog = 2002;  // one control of each class, with a system menu

// Control ids of kControlsDialog.
constexpr int kButton = 100;
constexpr int kList = 102;
constexpr int kRedEdit = 103;  // read-only; its parent colours its text red
constexpr int kStatusIcon = 104;
constexpr int kDigitsEdit = 105;
constexpr int kKoreanLabel = 106;
constexpr int kLongLabel = 107;  // one line high, a little short for its text

// Icon ids: 32 by 32, one colour each.
constexpr int kGreenIcon = 501;
constexpr int kRedIcon = 502;

struct Recorded {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class TestDialog {
 public:
  // Creates the dialog, shown, and waits until it is on the screen with the
  // X input focus.
  explicit TestDialog(int templateId);
  ~TestDialog();
  TestDialog(const TestDialog&) = delete;
  TestDialog& operator=(const TestDialog&) = delete;

  HWND Hwnd() const { return hwnd_; }
  HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
  // The widget that shows the dialog or one of its controls.
  QWidget* Widget(int id = 0) const;
  bool Shown() const { return shown_; }

  // Key messages (WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP) and
  // notices (WM_COMMAND, WM_NOTIFY codes in wParam's high word and the
  // notice's code, WM_SYSCOMMAND), in order.
  std::vector<Recorded> keys;
  std::vector<Recorded> notices;

  bool Notified(UINT message, WPARAM wParam) const;

 private:
  static INT_PTR CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = nullptr;
  bool shown_ = false;
};

// Clicks with the first mouse button at the middle of the widget (or at a
// point of it), through the X server.
bool ClickOn(const QWidget* widget);
bool ClickAt(const QWidget* widget, QPoint point, int button = 1);

}  // namespace xtest
