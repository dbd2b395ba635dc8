// SPDX-License-Identifier: MIT
// The headless display: shows nothing, while windows and messages behave as
// with any display. Tests drive the program through it.
//
// Whenever a message loop waits for input (its queue is empty), the next
// scripted action runs: that is how a test answers a message box or types
// into a nested dialog. A wait with no scripted action left, no device
// activity and no clock event due can never end; the headless display then
// calls the stall handler (a test makes it a failure) and reports that nothing
// can come, upon which the window system posts the quit message so that every
// modal loop ends instead of hanging.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/display_driver.h"

namespace display::headless {

// Makes the headless display the current one, with an empty script, no
// records, the default stall handler and the default screen.
void Install();

// The screen it reports: by default 1024 by 768 pixels, all of it work area.
void SetScreen(SIZE size, RECT workArea);

using Action = std::function<void()>;

// Queues an action; each wait for input runs the next one.
void OnNextWait(Action action);
std::size_t PendingActions();

// Called when a wait can never end. The default writes a line to stderr.
void SetStallHandler(std::function<void()> handler);
std::size_t StallCount();

struct ShownMessageBox {
  HWND box = nullptr;
  win::MessageBoxInfo info;
};
const std::vector<ShownMessageBox>& MessageBoxesShown();

// The popup menus opened, in order (their items as they were when opened),
// and the choice of an item of the last one, which goes to its owner.
const std::vector<win::ShownMenu>& MenusShown();
void ChooseMenuItem(UINT id);

// The clipboard, empty at Install: nullopt when it holds no text.
void SetClipboard(std::optional<std::string> text);
std::optional<std::string> Clipboard();

// How often the desktop's alert sounded (MessageBeep).
std::size_t BeepCount();

// What the window painted last (empty when it never painted).
win::PaintRecord LastPaint(HWND hwnd);

// ---- Building blocks of scripted actions -------------------------------------

// A key pressed and released (down then up) for the focus window; `alt` sends
// the system-key forms with Alt held.
void PressKey(UINT virtualKey, bool alt = false);
void KeyDown(UINT virtualKey, bool alt = false);
void KeyUp(UINT virtualKey, bool alt = false);
// Clicks the control `id` of the active window (a message box's button, a
// dialog's button).
void ClickInActiveWindow(int id);

}  // namespace display::headless
