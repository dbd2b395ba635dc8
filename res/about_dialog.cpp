// SPDX-License-Identifier: MIT
// Template of the about box: the application icon, the name and version line,
// and the button that closes it.
#include "res/resource.h"
#include "res/resource_parts.h"

namespace quillon_res {

win::DialogTemplate AboutDialogTemplate() {
  return {
      .id = IDD_ABOUTBOX,
      .language = kLanguageKorean,
      .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS,
      .cx = 170,
      .cy = 62,
      .caption = "Quillon 정보",
      .fontName = "MS Shell Dlg",
      .pointSize = 9,
      .items = {
          // id, class, caption, x, y, width, height, style, extended style
          // The icon is named by its caption: IDR_MAINFRAME.
          {IDC_STATIC, "Static", "#128", 14, 14, 21, 20, kControl | SS_ICON, 0},
          {IDC_STATIC, "Static", "Quillon, 버전 1.0", 42, 14, 114, 8, kControl | SS_LEFT | SS_NOPREFIX, 0},
          {IDOK, "Button", "확인", 113, 41, 50, 14, kControl | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
      },
  };
}

}  // namespace quillon_res
