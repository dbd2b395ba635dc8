// SPDX-License-Identifier: MIT
// The window system's state, shared by the files of platform/win/user. Not
// part of the public interface.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/display_driver.h"
#include "platform/win/imm.h"
#include "platform/win/resources.h"
#include "platform/win/winuser.h"

namespace win::user {

struct DialogData {
  DLGPROC proc = nullptr;
  LONG_PTR msgResult = 0;
  LONG_PTR user = 0;
  bool ended = false;
  INT_PTR result = 0;
  int defaultId = IDOK;
  HFONT font = nullptr;
  int baseX = 0;  // dialog base units of the font, in pixels
  int baseY = 0;
};

struct InputContext {
  DWORD conversion = IME_CMODE_ALPHANUMERIC;
  DWORD sentence = IME_SMODE_NONE;
};

struct Window {
  HWND hwnd = nullptr;
  std::string className;
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  HWND parent = nullptr;  // child windows
  HWND owner = nullptr;   // top-level windows
  std::vector<HWND> children;  // creation order, which is the tab order
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  RECT rect{};  // in the parent's client coordinates (screen for top-level)
  bool destroying = false;
  bool invalid = false;
  HWND lastFocus = nullptr;        // top-level: the focus it had when last active
  HWND lastActivePopup = nullptr;  // root owner: the owned window active last
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  HMENU systemMenu = nullptr;
  HIMC inputContext = nullptr;
  // Keyboard cues hidden (UISF_*): hidden until the keyboard is used.
  WORD uiState = UISF_HIDEFOCUS | UISF_HIDEACCEL;
  std::unique_ptr<DialogData> dialog;
};

struct WindowClass {
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HBRUSH background = nullptr;
};

struct UserState {
  std::map<std::string, WindowClass> classes;
  std::map<HWND, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // most recently activated first
  std::uintptr_t nextHandle = 0x10000;
  std::map<HIMC, InputContext> inputContexts;
  std::uintptr_t nextInputContext = 0x20000;

  HWND focus = nullptr;
  HWND active = nullptr;

  std::deque<MSG> queue;
  bool quitPosted = false;
  int quitCode = 0;
  BYTE keyDown[256] = {};
  // Whether the last input was a key rather than a click: a window opened by
  // a key shows its keyboard cues from the start.
  bool lastInputFromKeyboard = false;

  std::vector<std::pair<HHOOK, HOOKPROC>> cbtHooks;
};

UserState& State();
Window* Find(HWND hwnd);
// The top-level window that holds `hwnd` (itself when it is top-level).
HWND TopLevelOf(HWND hwnd);
bool IsTopLevel(const Window& w);
// The window and every parent above it are enabled and visible.
bool AcceptsInput(HWND hwnd);
void Notify(HWND hwnd, WindowChange change);
// Changes the text without sending a message (the default WM_SETTEXT).
void StoreText(HWND hwnd, const std::string& text);
// Sends WM_COMMAND with `code` for the control to its parent.
void NotifyParent(HWND control, WORD code);
void RegisterBuiltinClasses();
// Copies `text` into a caller's buffer of `size` bytes, never splitting a
// UTF-8 character; returns the bytes copied.
int CopyText(const std::string& text, LPSTR buffer, int size);
int IdFromResourceName(LPCSTR name);
// The id of the resource an icon was loaded from (the IDI_* number of a system
// icon), or 0: what another process can make of an icon.
int IconResourceId(HICON icon);
// The version block of the executable's resources, or nullptr.
const VersionResource* FindVersionResource();

// Keyboard cues: WM_CHANGEUISTATE, WM_UPDATEUISTATE and WM_QUERYUISTATE as
// the default window procedure handles them.
LRESULT DefaultUiStateMessage(HWND hwnd, UINT message, WPARAM wParam);

// Focus and activation without the checks of the public calls.
void ActivateWindow(HWND hwnd);
void DropFocusAndActivation(HWND dying);
// The activation token that another process handed on with SetForegroundWindow.
void TakeActivationToken(const char* token);

// The top-left corner of a top-level window of `size` centred over `over`, or
// over the work area (see CentreWindow in platform/win/placement.h).
POINT CentredPosition(SIZE size, HWND over);

// Dialogs: one from template data (also message boxes), and the modal loop
// of the window system's own boxes.
HWND CreateDialogFromTemplate(const DialogTemplate& tmpl, HINSTANCE instance, HWND owner,
                              DLGPROC proc, LPARAM initParam);
INT_PTR RunDialogLoop(HWND dialog);

// GDI side of controls and painting.
HDC CreateWindowDC(HWND hwnd);
void ReleaseWindowDC(HDC hdc);
HFONT CreateDialogFont(const char* face, int pointSize, int weight, bool italic);
HBITMAP CreateBitmapObject(const unsigned char* bytes, std::size_t size);
// Width and height from a PNG header; false when the bytes are not PNG.
bool PngSize(const unsigned char* bytes, std::size_t size, int* width, int* height);

// The default system menu of a window with `style`.
HMENU CreateDefaultSystemMenu(DWORD style);
void DestroyMenuHandle(HMENU menu);

// A click on a list view row (wParam the row), posted by PostListItemClick.
constexpr UINT kListItemClick = 0x1000 + 0x0FF0;

// The window of a queued key message from the keyboard: whichever window
// has the focus when the message is taken from the queue, so that keys typed
// ahead of a focus change (a click, Tab) reach the window that then has it.
inline const HWND kKeyboardFocus = reinterpret_cast<HWND>(~static_cast<std::uintptr_t>(0));

}  // namespace win::user
