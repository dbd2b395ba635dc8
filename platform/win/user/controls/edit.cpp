// SPDX-License-Identifier: MIT
// The "Edit" class (single line). The caret and the selection move by the
// arrow keys, Home and End (Ctrl by word, Shift extending the selection),
// by a click, a drag and a double click; typed characters replace the
// selection, Delete and Backspace remove at the caret; Ctrl+C, Ctrl+X,
// Ctrl+V (and Ctrl+Insert, Shift+Delete, Shift+Insert) go through the
// desktop's clipboard, Ctrl+Z undoes the last change (and a second undo
// redoes it), and a right click opens the context menu. Read-only boxes
// move, select and copy but change nothing; digits-only boxes refuse every
// other character, typed or pasted, with the desktop's alert. Every change
// of the text, by the user or by the program, notifies EN_CHANGE once. The
// text scrolls to keep the caret in view (ES_AUTOHSCROLL).
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/win/user/controls/controls.h"
#include "platform/win/user/controls/edit_menu.h"
#include "platform/win/user/controls/edit_text.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

// Typing and erasing go on as one change to undo as long as the caret stays
// where the last of them left it.
enum class Run { None, Typing, Erasing };

struct Snapshot {
  std::string text;
  int anchor = 0;
  int caret = 0;
};

struct EditState {
  int anchor = 0;  // where the selection started; the caret is its other end
  int caret = 0;
  int scroll = 0;  // pixels of text scrolled out at the left
  bool canUndo = false;
  Snapshot undo;
  Run run = Run::None;
  bool dragging = false;
  // Where each character starts, measured once for the text it was measured for.
  std::string measured;
  std::vector<int> edges;
};

// What the box takes from the user, as Windows' edit takes by default: a
// paste of a whole file would make every keystroke slow.
constexpr std::size_t kTextLimit = 32767;

std::map<HWND, EditState>& States() {
  static std::map<HWND, EditState> states;
  return states;
}

EditState& StateOf(HWND hwnd) { return States()[hwnd]; }

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_STYLE)); }
DWORD ExStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE)); }
bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

const std::string& TextOf(HWND hwnd) {
  static const std::string none;
  Window* w = Find(hwnd);
  return w ? w->text : none;
}

int Length(HWND hwnd) { return static_cast<int>(TextOf(hwnd).size()); }

int SelectionStart(const EditState& s) { return std::min(s.anchor, s.caret); }
int SelectionEnd(const EditState& s) { return std::max(s.anchor, s.caret); }

LOGFONTA FontOf(HWND hwnd) {
  LOGFONTA font{};
  auto handle = reinterpret_cast<HFONT>(SendMessageA(hwnd, WM_GETFONT, 0, 0));
  if (handle == nullptr || GetObjectA(handle, sizeof(font), &font) != sizeof(font)) {
    font = LOGFONTA{};
    font.lfHeight = -11;  // 8 points
    font.lfWeight = FW_NORMAL;
  }
  return font;
}

const std::vector<int>& Edges(HWND hwnd) {
  EditState& s = StateOf(hwnd);
  const std::string& text = TextOf(hwnd);
  if (s.edges.empty() || s.measured != text) {
    s.edges = CurrentDisplayDriver().TextEdges(FontOf(hwnd), text);
    s.measured = text;
    // A driver's short answer leaves the rest at the end of what it measured.
    s.edges.resize(text.size() + 1, s.edges.empty() ? 0 : s.edges.back());
  }
  return s.edges;
}

int WidthOf(HWND hwnd, int bytes) {
  const std::vector<int>& edges = Edges(hwnd);
  return edges[static_cast<std::size_t>(std::clamp(bytes, 0, static_cast<int>(edges.size()) - 1))];
}

// The client area less the frames that the styles draw and a margin.
RECT TextArea(HWND hwnd) {
  RECT client{};
  GetClientRect(hwnd, &client);
  DWORD ex = ExStyle(hwnd);
  int inset = 2;  // margin
  if (ex & WS_EX_DLGMODALFRAME) inset += 3;
  if (ex & WS_EX_CLIENTEDGE) inset += 2;
  if (ex & WS_EX_STATICEDGE) inset += 1;
  if ((Style(hwnd) & WS_BORDER) && !(ex & WS_EX_DLGMODALFRAME)) inset += 2;
  RECT area{client.left + inset, client.top + inset, client.right - inset, client.bottom - inset};
  if (area.right < area.left) area.right = area.left;
  if (area.bottom < area.top) area.bottom = area.top;
  return area;
}

// Where the first character starts: aligned as the style says while the
// text fits, scrolled once it does not.
int TextLeft(HWND hwnd, const EditState& s) {
  RECT area = TextArea(hwnd);
  int room = area.right - area.left;
  int width = WidthOf(hwnd, Length(hwnd));
  if (width < room) {
    DWORD style = Style(hwnd);
    if (style & ES_CENTER) return area.left + (room - width) / 2;
    if (style & ES_RIGHT) return area.right - width - 1;
    return area.left;
  }
  return area.left - s.scroll;
}

int XOf(HWND hwnd, const EditState& s, int index) {
  return TextLeft(hwnd, s) + WidthOf(hwnd, index);
}

// The character boundary nearest to `x`.
int IndexAt(HWND hwnd, const EditState& s, int x) {
  const std::string& text = TextOf(hwnd);
  int at = 0;
  int left = XOf(hwnd, s, 0);
  while (at < static_cast<int>(text.size())) {
    int next = edit::NextCharacter(text, at);
    int right = XOf(hwnd, s, next);
    if (x < (left + right + 1) / 2) return at;
    at = next;
    left = right;
  }
  return at;
}

// Keeps the caret in view; with the whole text in view, nothing is scrolled.
void ScrollToCaret(HWND hwnd, EditState& s) {
  RECT area = TextArea(hwnd);
  int room = area.right - area.left;
  int width = WidthOf(hwnd, Length(hwnd));
  if (!(Style(hwnd) & ES_AUTOHSCROLL) || width < room) {
    s.scroll = 0;
    return;
  }
  int caret = WidthOf(hwnd, s.caret);
  if (caret - s.scroll < 0) s.scroll = caret;
  if (caret - s.scroll > room - 1) s.scroll = caret - room + 1;
  s.scroll = std::clamp(s.scroll, 0, width - room + 1);
}

// Moves the caret to `caret`; without `extend`, the anchor with it.
void Select(HWND hwnd, int anchor, int caret) {
  EditState& s = StateOf(hwnd);
  int length = Length(hwnd);
  s.anchor = std::clamp(anchor, 0, length);
  s.caret = std::clamp(caret, 0, length);
  s.run = Run::None;
  ScrollToCaret(hwnd, s);
  Notify(hwnd, WindowChange::Content);
}

void MoveCaret(HWND hwnd, int to, bool extend) {
  EditState& s = StateOf(hwnd);
  Select(hwnd, extend ? s.anchor : to, to);
}

// Replaces the bytes from `start` to `end` with `replacement` as the user's
// change: undoable, the caret after it, EN_CHANGE once. False when the box
// is read-only or full.
bool Replace(HWND hwnd, int start, int end, const std::string& replacement, Run run) {
  if (ReadOnly(hwnd) || Find(hwnd) == nullptr) return false;
  EditState& s = StateOf(hwnd);
  std::string text = TextOf(hwnd);
  start = std::clamp(start, 0, static_cast<int>(text.size()));
  end = std::clamp(end, start, static_cast<int>(text.size()));
  std::string inserted = replacement;
  std::size_t kept = text.size() - static_cast<std::size_t>(end - start);
  std::size_t room = kTextLimit - std::min(kTextLimit, kept);
  bool truncated = inserted.size() > room;
  if (truncated) {
    // Cut at the start of a character, never inside one.
    std::size_t keep = room;
    while (keep > 0 && (static_cast<unsigned char>(inserted[keep]) & 0xC0) == 0x80) --keep;
    inserted.resize(keep);
    if (inserted.empty()) {
      NotifyParent(hwnd, EN_MAXTEXT);
      return false;
    }
  }
  bool continues = run != Run::None && s.run == run && s.anchor == s.caret && s.canUndo;
  if (!continues) {
    s.undo = Snapshot{text, s.anchor, s.caret};
    s.canUndo = true;
  }
  text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), inserted);
  int caret = start + static_cast<int>(inserted.size());
  s.anchor = s.caret = caret;
  s.run = run;
  StoreText(hwnd, text);
  ScrollToCaret(hwnd, s);
  Notify(hwnd, WindowChange::Content);
  // The handler may change the text again, or destroy the box: only the
  // notice of a cut-short insertion comes after it.
  NotifyParent(hwnd, EN_CHANGE);
  if (truncated && Find(hwnd) != nullptr) NotifyParent(hwnd, EN_MAXTEXT);
  return true;
}

bool ReplaceSelection(HWND hwnd, const std::string& replacement, Run run) {
  const EditState& s = StateOf(hwnd);
  return Replace(hwnd, SelectionStart(s), SelectionEnd(s), replacement, run);
}

bool HasSelection(HWND hwnd) {
  const EditState& s = StateOf(hwnd);
  return s.anchor != s.caret;
}

std::string SelectedText(HWND hwnd) {
  const EditState& s = StateOf(hwnd);
  int start = std::clamp(SelectionStart(s), 0, Length(hwnd));
  int end = std::clamp(SelectionEnd(s), start, Length(hwnd));
  return TextOf(hwnd).substr(static_cast<std::size_t>(start),
                             static_cast<std::size_t>(end - start));
}

void Copy(HWND hwnd) {
  if (HasSelection(hwnd)) CurrentDisplayDriver().SetClipboardText(SelectedText(hwnd));
}

void Cut(HWND hwnd) {
  if (ReadOnly(hwnd) || !HasSelection(hwnd)) return;
  Copy(hwnd);
  ReplaceSelection(hwnd, "", Run::None);
}

void Clear(HWND hwnd) {
  if (HasSelection(hwnd)) ReplaceSelection(hwnd, "", Run::None);
}

void Paste(HWND hwnd) {
  std::string text;
  if (ReadOnly(hwnd) || !CurrentDisplayDriver().ClipboardText(&text)) return;
  text = edit::FirstLine(text);
  if ((Style(hwnd) & ES_NUMBER) && !edit::AllDigits(text)) {
    MessageBeep(MB_OK);
    return;
  }
  ReplaceSelection(hwnd, text, Run::None);
}

// Puts back the text before the last change; the change becomes the one to
// undo, so that a second undo redoes it.
bool Undo(HWND hwnd) {
  EditState& s = StateOf(hwnd);
  if (ReadOnly(hwnd) || !s.canUndo || Find(hwnd) == nullptr) return false;
  Snapshot now{TextOf(hwnd), s.anchor, s.caret};
  Snapshot before = std::exchange(s.undo, now);
  s.anchor = std::clamp(before.anchor, 0, static_cast<int>(before.text.size()));
  s.caret = std::clamp(before.caret, 0, static_cast<int>(before.text.size()));
  s.run = Run::None;
  StoreText(hwnd, before.text);
  ScrollToCaret(hwnd, s);
  Notify(hwnd, WindowChange::Content);
  NotifyParent(hwnd, EN_CHANGE);
  return true;
}

void TypeCharacter(HWND hwnd, char ch) {
  if (ReadOnly(hwnd)) return;
  EditState& s = StateOf(hwnd);
  if (ch == '\b') {
    if (s.anchor == s.caret) {
      if (s.caret > 0)
        Replace(hwnd, edit::PreviousCharacter(TextOf(hwnd), s.caret), s.caret, "", Run::Erasing);
    } else {
      ReplaceSelection(hwnd, "", Run::None);
    }
    return;
  }
  if (static_cast<unsigned char>(ch) < 0x20) return;
  if ((Style(hwnd) & ES_NUMBER) && (ch < '0' || ch > '9')) {
    MessageBeep(MB_OK);
    return;
  }
  ReplaceSelection(hwnd, std::string(1, ch), Run::Typing);
}

void DeleteForward(HWND hwnd) {
  if (ReadOnly(hwnd)) return;
  EditState& s = StateOf(hwnd);
  if (s.anchor != s.caret) {
    ReplaceSelection(hwnd, "", Run::None);
    return;
  }
  if (s.caret < Length(hwnd)) {
    Replace(hwnd, s.caret, edit::NextCharacter(TextOf(hwnd), s.caret), "", Run::Erasing);
  }
}

void ShowContextMenu(HWND hwnd, LPARAM where) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  EditState& s = StateOf(hwnd);
  POINT at{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  if (where == -1) {
    // From the keyboard: under the caret.
    at = POINT{XOf(hwnd, s, s.caret), TextArea(hwnd).bottom};
    ClientToScreen(hwnd, &at);
  }
  std::string clipboard;
  edit::MenuState state;
  state.readOnly = ReadOnly(hwnd);
  state.canUndo = s.canUndo;
  state.hasSelection = s.anchor != s.caret;
  state.allSelected = SelectionStart(s) == 0 && SelectionEnd(s) == Length(hwnd);
  state.clipboardHasText = CurrentDisplayDriver().ClipboardText(&clipboard);
  HMENU menu = edit::CreateContextMenu(state);
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
  DestroyMenu(menu);
}

bool KeyDown(HWND hwnd, WPARAM key) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  EditState& s = StateOf(hwnd);
  const std::string& text = TextOf(hwnd);
  bool selection = s.anchor != s.caret;
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      if (control) {
        MoveCaret(hwnd, edit::PreviousWordStart(text, s.caret), shift);
      } else if (selection && !shift) {
        MoveCaret(hwnd, SelectionStart(s), false);
      } else {
        MoveCaret(hwnd, edit::PreviousCharacter(text, s.caret), shift);
      }
      return true;
    case VK_RIGHT:
    case VK_DOWN:
      if (control) {
        MoveCaret(hwnd, edit::NextWordStart(text, s.caret), shift);
      } else if (selection && !shift) {
        MoveCaret(hwnd, SelectionEnd(s), false);
      } else {
        MoveCaret(hwnd, edit::NextCharacter(text, s.caret), shift);
      }
      return true;
    case VK_HOME: MoveCaret(hwnd, 0, shift); return true;
    case VK_END: MoveCaret(hwnd, Length(hwnd), shift); return true;
    case VK_DELETE:
      if (shift && !control) {
        Cut(hwnd);
      } else {
        DeleteForward(hwnd);
      }
      return true;
    case VK_INSERT:
      if (shift && !control) Paste(hwnd);
      if (control && !shift) Copy(hwnd);
      return true;
    case VK_APPS: ShowContextMenu(hwnd, -1); return true;
    default: break;
  }
  if (!control || shift) return false;
  switch (key) {
    case 'C': Copy(hwnd); return true;
    case 'X': Cut(hwnd); return true;
    case 'V': Paste(hwnd); return true;
    case 'Z': Undo(hwnd); return true;
    default: return false;
  }
}

void MenuCommand(HWND hwnd, UINT id) {
  switch (id) {
    case WM_UNDO: Undo(hwnd); break;
    case WM_CUT: Cut(hwnd); break;
    case WM_COPY: Copy(hwnd); break;
    case WM_PASTE: Paste(hwnd); break;
    case WM_CLEAR: Clear(hwnd); break;
    case EM_SETSEL: Select(hwnd, 0, Length(hwnd)); break;
    default: break;
  }
}

// EM_SETSEL: -1 as the start keeps the caret and drops the selection; an
// end of -1 (or beyond the text) is the end of the text.
void SetSelectionMessage(HWND hwnd, int start, int end) {
  int length = Length(hwnd);
  if (start < 0) {
    int caret = StateOf(hwnd).caret;
    Select(hwnd, caret, caret);
    return;
  }
  if (end < 0 || end > length) end = length;
  Select(hwnd, std::min(start, length), end);
}

}  // namespace

LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      DefWindowProcA(hwnd, message, wParam, lParam);
      EditState& s = StateOf(hwnd);
      s = EditState{};
      Notify(hwnd, WindowChange::Content);
      NotifyParent(hwnd, EN_CHANGE);
      return TRUE;
    }
    case WM_CHAR: TypeCharacter(hwnd, static_cast<char>(wParam)); return 0;
    case WM_KEYDOWN:
      if (KeyDown(hwnd, wParam)) return 0;
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_SYSKEYDOWN:
      if (wParam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        ShowContextMenu(hwnd, -1);
        return 0;
      }
      return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      EditState& s = StateOf(hwnd);
      MoveCaret(hwnd, IndexAt(hwnd, s, GET_X_LPARAM(lParam)), (wParam & MK_SHIFT) != 0);
      StateOf(hwnd).dragging = true;
      return 0;
    }
    case WM_MOUSEMOVE: {
      EditState& s = StateOf(hwnd);
      if (!s.dragging) return 0;
      if (!(wParam & MK_LBUTTON)) {
        s.dragging = false;
        return 0;
      }
      MoveCaret(hwnd, IndexAt(hwnd, s, GET_X_LPARAM(lParam)), true);
      return 0;
    }
    case WM_LBUTTONUP: StateOf(hwnd).dragging = false; return 0;
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      EditState& s = StateOf(hwnd);
      edit::Span word = edit::WordAt(TextOf(hwnd), IndexAt(hwnd, s, GET_X_LPARAM(lParam)));
      Select(hwnd, word.start, word.end);
      StateOf(hwnd).dragging = false;
      return 0;
    }
    case WM_RBUTTONDOWN:
      if (GetFocus() != hwnd) SetFocus(hwnd);
      return 0;
    case WM_CONTEXTMENU: ShowContextMenu(hwnd, lParam); return 0;
    case WM_COMMAND:
      // The context menu's choice (a control's notice would name the control).
      if (lParam == 0 && HIWORD(wParam) == 0) MenuCommand(hwnd, LOWORD(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      StateOf(hwnd).dragging = false;
      Notify(hwnd, WindowChange::Content);
      return 0;
    case WM_SIZE:
      ScrollToCaret(hwnd, StateOf(hwnd));
      Notify(hwnd, WindowChange::Content);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL:
      SetSelectionMessage(hwnd, static_cast<int>(static_cast<INT_PTR>(wParam)),
                          static_cast<int>(lParam));
      return 0;
    case EM_GETSEL: {
      const EditState& s = StateOf(hwnd);
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(SelectionStart(s));
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(SelectionEnd(s));
      return MAKELRESULT(SelectionStart(s), SelectionEnd(s));
    }
    case EM_GETRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = TextArea(hwnd);
      return 0;
    case EM_POSFROMCHAR: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= Length(hwnd)) return -1;
      return MAKELRESULT(XOf(hwnd, StateOf(hwnd), index), TextArea(hwnd).top);
    }
    case EM_CHARFROMPOS: return MAKELRESULT(IndexAt(hwnd, StateOf(hwnd), GET_X_LPARAM(lParam)), 0);
    case EM_CANUNDO: return StateOf(hwnd).canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO: return Undo(hwnd) ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: StateOf(hwnd).canUndo = false; return 0;
    case WM_CUT: Cut(hwnd); return 0;
    case WM_COPY: Copy(hwnd); return 0;
    case WM_PASTE: Paste(hwnd); return 0;
    case WM_CLEAR: Clear(hwnd); return 0;
    case EM_SETREADONLY: {
      DWORD style = Style(hwnd);
      SetWindowLongPtrA(hwnd, GWL_STYLE, wParam ? (style | ES_READONLY) : (style & ~ES_READONLY));
      return TRUE;
    }
    case WM_NCDESTROY: States().erase(hwnd); return 0;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win::user

BOOL win::GetEditLayout(HWND edit, EditLayout* layout) {
  using namespace win::user;
  Window* w = Find(edit);
  if (w == nullptr || layout == nullptr || strcasecmp(w->className.c_str(), "Edit") != 0)
    return FALSE;
  const EditState& s = StateOf(edit);
  layout->textArea = TextArea(edit);
  layout->textLeft = TextLeft(edit, s);
  layout->caretX = XOf(edit, s, s.caret);
  layout->selectionLeft = XOf(edit, s, SelectionStart(s));
  layout->selectionRight = XOf(edit, s, SelectionEnd(s));
  return TRUE;
}
