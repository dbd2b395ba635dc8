// Template of the about box: the application icon, the name and version line,
// and the button that closes it.
#include "res/resource.h"
#include "res/resource_parts.h"

namespace quillon_res {

win::DialogTemplate AboutDialogTemplate() {
  win::DialogTemplate t;
  t.id = IDD_ABOUTBOX;
  t.language = kLanguageKorean;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_FIXEDSYS;
  t.cx = 170;
  t.cy = 62;
  t.caption = "Quillon 정보";
  t.fontName = "MS Shell Dlg";
  t.pointSize = 9;
  t.items = {
      // id, class, caption, x, y, width, height, style, extended style
      // The icon is named by its caption: IDR_MAINFRAME.
      {IDC_STATIC, "Static", "#128", 14, 14, 21, 20, WS_CHILD | WS_VISIBLE | SS_ICON, 0},
      {IDC_STATIC, "Static", "Quillon, 버전 1.0", 42, 14, 114, 8,
       WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0},
      {IDOK, "Button", "확인", 113, 41, 50, 14, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
  };
  return t;
}

}  // namespace quillon_res
