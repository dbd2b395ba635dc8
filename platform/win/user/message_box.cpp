// SPDX-License-Identifier: MIT
// Message boxes: a modal dialog of the window system with the caption, an
// icon, the text and the buttons of its type, named in the thread's UI
// language.
#include <algorithm>
#include <vector>

#include "platform/win/placement.h"
#include "platform/win/user/system_texts.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

struct Button {
  int id;
  const char* SystemTexts::*text;
};

std::vector<Button> ButtonsOf(UINT type) {
  using T = SystemTexts;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, &T::ok}, {IDCANCEL, &T::cancel}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, &T::abort}, {IDRETRY, &T::retry}, {IDIGNORE, &T::ignore}};
    case MB_YESNOCANCEL: return {{IDYES, &T::yes}, {IDNO, &T::no}, {IDCANCEL, &T::cancel}};
    case MB_YESNO: return {{IDYES, &T::yes}, {IDNO, &T::no}};
    case MB_RETRYCANCEL: return {{IDRETRY, &T::retry}, {IDCANCEL, &T::cancel}};
    case MB_CANCELTRYCONTINUE:
      return {{IDCANCEL, &T::cancel}, {IDTRYAGAIN, &T::tryAgain}, {IDCONTINUE, &T::continueOn}};
    default: return {{IDOK, &T::ok}};
  }
}

LPCSTR IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
  }
}

INT_PTR CALLBACK MessageBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Still hidden: placed over its owner before it is shown.
    CentreWindow(box, GetWindow(box, GW_OWNER));
    UINT type = static_cast<UINT>(lParam);
    if (LPCSTR icon = IconOf(type)) {
      SendMessageA(GetDlgItem(box, IDC_MSGBOX_ICON), STM_SETICON,
                   reinterpret_cast<WPARAM>(LoadIconA(nullptr, icon)), 0);
    }
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wParam);
  if (id == IDCANCEL && GetDlgItem(box, IDCANCEL) == nullptr) {
    // Esc and the close box answer a box without Cancel only when it has
    // nothing but OK.
    if (GetDlgItem(box, IDOK) == nullptr || GetDlgItem(box, IDNO) != nullptr) return TRUE;
    id = IDOK;
  }
  if (GetDlgItem(box, id) != nullptr) EndDialog(box, id);
  return TRUE;
}

DialogTemplate BoxTemplate(LPCSTR text, LPCSTR caption, UINT type) {
  const SystemTexts& texts = SystemTextsOf(GetThreadUILanguage());
  std::vector<Button> buttons = ButtonsOf(type);
  int defaultIndex = std::min<int>(static_cast<int>((type & MB_DEFMASK) >> 8),
                                   static_cast<int>(buttons.size()) - 1);
  std::string body = text ? text : "";
  int lines = 1 + static_cast<int>(std::count(body.begin(), body.end(), '\n'));
  short textWidth = static_cast<short>(std::clamp<std::size_t>(body.size() * 4, 60, 240));
  short buttonsWidth = static_cast<short>(buttons.size() * 54);
  short width = static_cast<short>(std::max<int>(textWidth + 50, buttonsWidth + 14));
  short textHeight = static_cast<short>(8 * lines);
  short buttonsY = static_cast<short>(std::max<int>(textHeight, 20) + 20);

  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
  t.cx = width;
  t.cy = static_cast<short>(buttonsY + 21);
  t.caption = caption ? caption : texts.errorCaption;
  t.fontName = "MS Shell Dlg";
  t.pointSize = 9;
  t.items.push_back(DialogItemTemplate{IDC_MSGBOX_ICON, "Static", "", 7, 7, 21, 20,
                                       WS_CHILD | WS_VISIBLE | SS_ICON, 0});
  t.items.push_back(DialogItemTemplate{IDC_MSGBOX_TEXT, "Static", text ? text : "", 36, 10,
                                       textWidth, textHeight,
                                       WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0});
  short x = static_cast<short>(width - 7 - buttonsWidth + 4);
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    t.items.push_back(DialogItemTemplate{buttons[static_cast<std::size_t>(i)].id, "Button",
                                         texts.*buttons[static_cast<std::size_t>(i)].text,
                                         static_cast<short>(x + i * 54), buttonsY, 50, 14,
                                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind, 0});
  }
  // The default button comes first in the tab order, so that it takes the focus.
  if (defaultIndex > 0) std::rotate(t.items.begin() + 2, t.items.begin() + 2 + defaultIndex, t.items.end());
  return t;
}

}  // namespace
}  // namespace win::user

using namespace win::user;

BOOL WINAPI MessageBeep(UINT) {
  win::CurrentDisplayDriver().Beep();
  return TRUE;
}

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  owner = TopLevelOf(owner);
  win::DialogTemplate tmpl = BoxTemplate(text, caption, type);
  bool disabledOwner = owner != nullptr && IsWindowEnabled(owner);
  if (disabledOwner) EnableWindow(owner, FALSE);
  HWND box = CreateDialogFromTemplate(tmpl, nullptr, owner, MessageBoxProc, static_cast<LPARAM>(type));
  int result = 0;
  if (box != nullptr) {
    win::CurrentDisplayDriver().MessageBoxShown(
        box, win::MessageBoxInfo{owner, tmpl.caption, text ? text : "", type});
    result = static_cast<int>(RunDialogLoop(box));
  }
  if (disabledOwner) EnableWindow(owner, TRUE);
  if (box != nullptr && IsWindow(box)) {
    ShowWindow(box, SW_HIDE);
    DestroyWindow(box);
  }
  return result;
}
