// SPDX-License-Identifier: MIT
#include "platform/afx/msgbox.h"

#include "platform/afx/afx_internal.h"
#include "platform/afx/cstring.h"
#include "platform/afx/winapp.h"

namespace afx {

int StandardMessageBox(LPCTSTR prompt, UINT type) {
  if ((type & MB_ICONMASK) == 0) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL: type |= MB_ICONEXCLAMATION; break;
      case MB_YESNO:
      case MB_YESNOCANCEL: type |= MB_ICONQUESTION; break;
      default: break;
    }
  }
  return ::MessageBoxA(AfxGetSafeOwner(nullptr), prompt, AfxGetAppName(), type);
}

}  // namespace afx

int AFXAPI AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT nIDHelp) {
  CWinApp* app = AfxGetApp();
  return app ? app->DoMessageBox(lpszText, nType, nIDHelp) : afx::StandardMessageBox(lpszText, nType);
}

int AFXAPI AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text.GetString(), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}
