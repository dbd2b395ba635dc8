// SPDX-License-Identifier: MIT
// The classes every program finds registered: dialogs and the controls.
#include "platform/win/commctrl.h"
#include "platform/win/user/controls/controls.h"
#include "platform/win/user/user_state.h"

namespace win::user {

void RegisterBuiltinClasses() {
  struct Builtin {
    const char* name;
    WNDPROC proc;
  };
  const Builtin builtins[] = {
      {"#32770", DialogWindowProc}, {"Button", ButtonProc},         {"Edit", EditProc},
      {"Static", StaticProc},       {WC_LISTVIEWA, ListViewProc},
  };
  for (const Builtin& b : builtins) {
    WNDCLASSA cls{};
    cls.lpfnWndProc = b.proc;
    cls.lpszClassName = b.name;
    RegisterClassA(&cls);
  }
}

}  // namespace win::user

BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
  return (init != nullptr && init->dwSize == sizeof(INITCOMMONCONTROLSEX)) ? TRUE : FALSE;
}
