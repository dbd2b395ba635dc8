// SPDX-License-Identifier: MIT
// Dialogs: creation from a template, the default dialog procedure, the dialog
// manager's keyboard handling (Esc, Enter, Tab) and the window system's own
// modal loop.
#include <algorithm>

#include "platform/win/kernel.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

constexpr const char* kDialogClass = "#32770";
constexpr const char* kSystemFont = "System";

int Scale(int units, int base, int per) { return (units * base + per / 2) / per; }

RECT DialogUnitsToPixels(const DialogData& d, short x, short y, short cx, short cy) {
  return RECT{Scale(x, d.baseX, 4), Scale(y, d.baseY, 8), Scale(x + cx, d.baseX, 4),
              Scale(y + cy, d.baseY, 8)};
}

bool IsPushButton(HWND hwnd) {
  LRESULT code = SendMessageA(hwnd, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The dialog's direct child that holds `hwnd`, or nullptr.
HWND ControlOf(HWND dialog, HWND hwnd) {
  while (hwnd != nullptr && hwnd != dialog) {
    HWND parent = GetParent(hwnd);
    if (parent == dialog) return hwnd;
    Window* w = Find(hwnd);
    if (w == nullptr || IsTopLevel(*w)) return nullptr;
    hwnd = parent;
  }
  return nullptr;
}

bool TakesTab(HWND hwnd) {
  Window* w = Find(hwnd);
  return w != nullptr && (w->style & WS_TABSTOP) && !(w->style & WS_DISABLED) &&
         (w->style & WS_VISIBLE);
}

void FocusControl(HWND control) {
  SetFocus(control);
  if (SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    SendMessageA(control, EM_SETSEL, 0, -1);
  }
}

// Esc and Enter: the command of the button that stands for them, unless that
// button is there and disabled.
void SendButtonCommand(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

HWND CreateDialogFromTemplate(const DialogTemplate& tmpl, HINSTANCE instance, HWND owner,
                              DLGPROC proc, LPARAM initParam) {
  auto data = std::make_unique<DialogData>();
  data->proc = proc;
  bool ownFont = (tmpl.style & DS_SETFONT) && tmpl.fontName && tmpl.fontName[0];
  const char* face = ownFont ? tmpl.fontName : kSystemFont;
  int points = ownFont ? tmpl.pointSize : 8;
  int weight = ownFont && tmpl.weight ? tmpl.weight : FW_NORMAL;
  FontMetrics metrics = CurrentDisplayDriver().MeasureFont(face, points, weight);
  data->baseX = std::max(metrics.averageCharWidth, 1);
  data->baseY = std::max(metrics.charHeight, 1);
  data->font = CreateDialogFont(face, points, weight, ownFont && tmpl.italic);
  RECT r = DialogUnitsToPixels(*data, tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
  if (tmpl.style & DS_CENTER) {
    // Centred on the work area, whatever the template's position and owner.
    SIZE size{r.right - r.left, r.bottom - r.top};
    POINT at = CentredPosition(size, nullptr);
    r = RECT{at.x, at.y, at.x + size.cx, at.y + size.cy};
  }

  // The dialog exists as a dialog (with its data) before any message reaches it.
  HWND dialog = CreateWindowExA(tmpl.exStyle, kDialogClass, tmpl.caption,
                                (tmpl.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, owner, nullptr, instance,
                                data.release());
  if (dialog == nullptr) return nullptr;
  for (const DialogItemTemplate& item : tmpl.items) {
    Window* d = Find(dialog);
    if (d == nullptr) return nullptr;
    RECT ir = DialogUnitsToPixels(*d->dialog, item.x, item.y, item.cx, item.cy);
    HWND control = CreateWindowExA(item.exStyle, item.className, item.text, item.style | WS_CHILD,
                                   ir.left, ir.top, ir.right - ir.left, ir.bottom - ir.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)),
                                   instance, nullptr);
    if (control == nullptr) {
      // A template naming a control class that does not exist is a broken dialog.
      DestroyWindow(dialog);
      SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
      return nullptr;
    }
    if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && IsPushButton(control)) {
      d = Find(dialog);
      if (d) d->dialog->defaultId = item.id;
    }
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT focusDefault = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
  if (!IsWindow(dialog)) return nullptr;
  if (focusDefault) {
    first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (first != nullptr) {
      FocusControl(first);
    } else {
      SetFocus(dialog);
    }
  }
  if (IsWindow(dialog)) SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
  if (IsWindow(dialog) && (tmpl.style & WS_VISIBLE)) ShowWindow(dialog, SW_SHOW);
  return IsWindow(dialog) ? dialog : nullptr;
}

INT_PTR RunDialogLoop(HWND dialog) {
  MSG msg;
  for (;;) {
    Window* w = Find(dialog);
    if (w == nullptr || w->dialog == nullptr || w->dialog->ended) break;
    if (!GetMessageA(&msg, nullptr, 0, 0)) {
      // The quit message ends this loop and, posted again, every outer one.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return 0;
    }
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  Window* w = Find(dialog);
  return (w && w->dialog) ? w->dialog->result : 0;
}

LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // The dialog data rides in with the creation parameters.
    auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
    Window* w = Find(hwnd);
    if (w != nullptr && cs != nullptr && cs->lpCreateParams != nullptr && w->dialog == nullptr) {
      w->dialog.reset(static_cast<DialogData*>(cs->lpCreateParams));
    }
    return 0;
  }
  return DefDlgProcA(hwnd, message, wParam, lParam);
}

}  // namespace win::user

using namespace win::user;

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                               DLGPROC dialogProc, LPARAM initParam) {
  const win::DialogTemplate* tmpl = win::FindDialogTemplate(instance, templateName);
  if (tmpl == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return CreateDialogFromTemplate(*tmpl, instance, TopLevelOf(parent), dialogProc, initParam);
}

LRESULT WINAPI DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(dialog);
  if (w == nullptr) return 0;
  if (w->dialog && w->dialog->proc) {
    w->dialog->msgResult = 0;
    INT_PTR handled = w->dialog->proc(dialog, message, wParam, lParam);
    if (handled) {
      switch (message) {
        case WM_CTLCOLORMSGBOX: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN: case WM_CTLCOLORDLG: case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC: case WM_INITDIALOG: case WM_QUERYDRAGICON:
          return handled;
        default: {
          Window* still = Find(dialog);
          return (still && still->dialog) ? still->dialog->msgResult : 0;
        }
      }
    }
    w = Find(dialog);
    if (w == nullptr) return 0;
  }
  switch (message) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (cancel == nullptr || IsWindowEnabled(cancel)) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(cancel));
      }
      return 0;
    }
    case DM_GETDEFID:
      return w->dialog ? MAKELRESULT(w->dialog->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (w->dialog) w->dialog->defaultId = static_cast<int>(wParam);
      return TRUE;
    case WM_NEXTDLGCTL: {
      HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                   : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target != nullptr) FocusControl(target);
      return 0;
    }
    case WM_INITDIALOG: return TRUE;
    default: return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (msg == nullptr || Find(dialog) == nullptr) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    switch (msg->wParam) {
      case VK_TAB:
        if (code & (DLGC_WANTTAB | DLGC_WANTMESSAGE)) break;
        // Moving by the keyboard shows where the focus goes.
        SendMessageA(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        if (HWND next = GetNextDlgTabItem(dialog, ControlOf(dialog, GetFocus()),
                                          GetKeyState(VK_SHIFT) < 0)) {
          FocusControl(next);
        }
        return TRUE;
      case VK_ESCAPE:
        if (code & DLGC_WANTMESSAGE) break;
        SendButtonCommand(dialog, IDCANCEL);
        return TRUE;
      case VK_RETURN: {
        if (code & DLGC_WANTMESSAGE) break;
        HWND focus = ControlOf(dialog, GetFocus());
        int id;
        if (focus != nullptr && IsPushButton(focus)) {
          id = GetDlgCtrlID(focus);
        } else {
          LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
          id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
        }
        SendButtonCommand(dialog, id);
        return TRUE;
      }
      default: break;
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  Window* w = Find(dialog);
  if (w == nullptr || w->dialog == nullptr) return FALSE;
  w->dialog->ended = true;
  w->dialog->result = result;
  return TRUE;
}

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  Window* d = Find(dialog);
  if (d == nullptr) return nullptr;
  std::vector<HWND> order = d->children;
  if (previous) std::reverse(order.begin(), order.end());
  auto start = std::find(order.begin(), order.end(), control);
  std::size_t n = order.size();
  std::size_t from = start == order.end() ? 0 : static_cast<std::size_t>(start - order.begin()) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    HWND candidate = order[(from + i) % n];
    if (TakesTab(candidate)) return candidate;
  }
  return nullptr;
}

BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
  Window* w = Find(dialog);
  if (w == nullptr || w->dialog == nullptr || rect == nullptr) return FALSE;
  *rect = DialogUnitsToPixels(*w->dialog, static_cast<short>(rect->left),
                              static_cast<short>(rect->top),
                              static_cast<short>(rect->right - rect->left),
                              static_cast<short>(rect->bottom - rect->top));
  return TRUE;
}
