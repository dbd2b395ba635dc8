// SPDX-License-Identifier: MIT
// The class library's modal loop and the walk of PreTranslateMessage.
#include "platform/afx/afx_internal.h"
#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"

namespace afx {

BOOL PreTranslateAlongWindows(MSG* msg) {
  CWnd* main = AfxGetMainWnd();
  HWND stop = main ? main->m_hWnd : nullptr;
  // From the message's window up through parents and owners to the main window.
  for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (wnd != nullptr && wnd->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == stop) return FALSE;
  }
  // A message for a window outside the main window's family: the main window last.
  if (stop != nullptr && msg->hwnd != nullptr) return main->PreTranslateMessage(msg);
  return FALSE;
}

}  // namespace afx

int CWnd::RunModalLoop(DWORD dwFlags) {
  // A dialog whose template leaves it hidden is shown once its initialisation
  // is over and the loop first has nothing to do.
  bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  MSG msg{};
  while (ContinueModal()) {
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      afx::DeleteStaleTemporaries();
      if (showOnIdle) {
        showOnIdle = false;
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
        continue;
      }
    }
    if (!::GetMessageA(&msg, nullptr, 0, 0)) {
      // The quit message ends this loop and, posted again, every outer one.
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    CWinThread* thread = AfxGetThread();
    BOOL handled = thread ? thread->PreTranslateMessage(&msg) : afx::PreTranslateAlongWindows(&msg);
    if (!handled) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  m_nFlags &= ~WF_MODALLOOP;
  return m_nModalResult;
}

BOOL CWnd::ContinueModal() {
  // A window destroyed under the loop ends it too.
  return (m_nFlags & WF_CONTINUEMODAL) && m_hWnd != nullptr && ::IsWindow(m_hWnd);
}

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~WF_CONTINUEMODAL;
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
  }
}
