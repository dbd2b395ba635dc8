// SPDX-License-Identifier: MIT
// The key capture dialog: key-downs name keys into the text, key-ups move the
// capture from step to step, and the dialog manager sees neither Enter nor
// the key-ups, so that they are captured instead of ending the dialog.
#include "app/make_custom_key_dlg.h"

#include <span>

#include "app/device_frame.h"
#include "platform/win/imm.h"

namespace {

// The key flags (the high word of a key message's lParam) of a first press
// stay below this even with the extended and the Alt bit set; every repeat of
// a held key has its previous-state bit (0x4000) and lies above it.
const UINT kFirstPressFlagsLimit = 9000;

// The most names that one step takes, modifiers and keys together.
const int kMaxNamesPerStep = 3;

const int kCaptureDone = -1;

// Where the capture stands (m_nStep) and what a key does there. In an open
// step each accepted key-down adds "+" and its name; in a closed step the
// next one opens the following step with "->".
struct CaptureState {
  int step;
  bool stepOpen;
  int afterKeyDown;  // m_nStep after an accepted key-down
  int afterKeyUp;    // m_nStep after a key-up; kCaptureDone ends the capture
};

const CaptureState kTwoStepCapture[] = {
    {0, true, 0, 1},             // step 1 open
    {1, false, 2, 1},            // step 1 closed
    {2, true, 2, kCaptureDone},  // step 2 open
};

const CaptureState kThreeStepCapture[] = {
    {0, true, 0, 1},             // step 1 open
    {1, false, 2, 1},            // step 1 closed
    {2, true, 2, 3},             // step 2 open
    {3, false, 4, 3},            // step 2 closed
    {4, true, 4, kCaptureDone},  // step 3 open
};

// The state of `step` under `keyMode`; nullptr under no KeyMode, where
// nothing is captured.
const CaptureState* FindCaptureState(int keyMode, int step) {
  std::span<const CaptureState> states;
  if (keyMode == KEY_MODE_TWO_STEP) states = kTwoStepCapture;
  if (keyMode == KEY_MODE_THREE_STEP) states = kThreeStepCapture;
  for (const CaptureState& state : states) {
    if (state.step == step) return &state;
  }
  return nullptr;
}

// The names in the last step that has any: the step that is open.
template <typename StepKey>
int LastStepNameCount(const StepKey& key) {
  int count = 0;
  for (const KeyStep& step : key.steps) {
    if (step.nameCount > 0) count = step.nameCount;
  }
  return count;
}

}  // namespace

IMPLEMENT_DYNAMIC(CMakeCustomKeyDlg, CDialogEx)

CMakeCustomKeyDlg::CMakeCustomKeyDlg(CWnd* pParent)
    : CDialogEx(IDD_CUSTOM_KEY_DIALOG, pParent), m_nKeyMode(KEY_MODE_NONE) {}

void CMakeCustomKeyDlg::SetKeyMode(int nKeyMode) { m_nKeyMode = nKeyMode; }

void CMakeCustomKeyDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EDIT_KEY_VALUE, m_editKeyValue);
  DDX_Control(pDX, IDC_BTN_RETRY, m_btnRetry);
  DDX_Control(pDX, IDC_BTN_CAPTURE_OK, m_btnOK);
  DDX_Control(pDX, IDC_BTN_CAPTURE_CANCEL, m_btnCancel);
}

BEGIN_MESSAGE_MAP(CMakeCustomKeyDlg, CDialogEx)
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
  ON_BN_CLICKED(IDC_BTN_RETRY, &CMakeCustomKeyDlg::OnBnClickedRetry)
  ON_BN_CLICKED(IDC_BTN_CAPTURE_OK, &CMakeCustomKeyDlg::OnBnClickedOk)
  ON_BN_CLICKED(IDC_BTN_CAPTURE_CANCEL, &CMakeCustomKeyDlg::OnBnClickedCancel)
END_MESSAGE_MAP()

// Every control starts disabled, so no control can take the focus: it stays
// with the dialog, whose handlers then receive the keys.
BOOL CMakeCustomKeyDlg::OnInitDialog() {
  CDialogEx::OnInitDialog();
  return TRUE;
}

BOOL CMakeCustomKeyDlg::PreTranslateMessage(MSG* pMsg) {
  // The dialog manager would make Enter the OK command; it is captured instead.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) return FALSE;
  if (pMsg->message == WM_KEYUP) {
    // A button with the focus would take Enter's key-up; the step closes anyway.
    if (pMsg->wParam == VK_RETURN) AdvanceStep(static_cast<UINT>(pMsg->wParam));
    return FALSE;
  }
  // Esc (Cancel) and Tab work as in any dialog; neither is captured.
  return CDialogEx::PreTranslateMessage(pMsg);
}

// The four key handlers leave out the default processing, so that Alt, F10
// and Alt+F4 only give key names.
void CMakeCustomKeyDlg::OnKeyDown(UINT nChar, UINT, UINT nFlags) { AppendKey(nChar, nFlags); }
void CMakeCustomKeyDlg::OnKeyUp(UINT nChar, UINT, UINT) { AdvanceStep(nChar); }
void CMakeCustomKeyDlg::OnSysKeyDown(UINT nChar, UINT, UINT nFlags) { AppendKey(nChar, nFlags); }
void CMakeCustomKeyDlg::OnSysKeyUp(UINT nChar, UINT, UINT) { AdvanceStep(nChar); }

void CMakeCustomKeyDlg::AppendKey(UINT nVirtKey, UINT nFlags) {
  // A native input mode would turn the keys into text of its own; it is
  // switched off whatever becomes of the key itself.
  if (IsImeNativeMode()) SetImeNativeMode(FALSE);

  if (m_bDone || nFlags > kFirstPressFlagsLimit) return;
  const CaptureState* state = FindCaptureState(m_nKeyMode, m_nStep);
  if (state == nullptr) return;

  // A key outside the catalogue is captured as "error"; the opener refuses it.
  CString strName = m_keyMap.VirtualKeyToName(static_cast<int>(nVirtKey));

  if (m_bFirstKey) {
    m_strKeyValue = strName;
    m_bFirstKey = false;
    ShowKeyValue();
    return;
  }

  // A fourth name for a step is dropped without a sign; the first name of a
  // new step never is.
  if (state->stepOpen && OpenStepIsFull()) return;
  m_strKeyValue += state->stepOpen ? "+" : "->";
  m_strKeyValue += strName;
  m_nStep = state->afterKeyDown;
  ShowKeyValue();
}

void CMakeCustomKeyDlg::AdvanceStep(UINT) {
  if (const CaptureState* state = FindCaptureState(m_nKeyMode, m_nStep)) {
    if (state->afterKeyUp == kCaptureDone) {
      m_bDone = true;
    } else {
      m_nStep = state->afterKeyUp;
    }
  }
  // Only a released key makes "O   K" and "Cancel" available.
  EnableButtons(TRUE);
}

bool CMakeCustomKeyDlg::OpenStepIsFull() const {
  int count = m_nKeyMode == KEY_MODE_TWO_STEP
                  ? LastStepNameCount(m_keyMap.ParseTwoStepKey(m_strKeyValue))
                  : LastStepNameCount(m_keyMap.ParseThreeStepKey(m_strKeyValue));
  return count >= kMaxNamesPerStep;
}

void CMakeCustomKeyDlg::ShowKeyValue() { m_editKeyValue.SetWindowText(m_strKeyValue); }

void CMakeCustomKeyDlg::EnableButtons(BOOL bEnable) {
  m_btnRetry.EnableWindow(bEnable);
  m_btnOK.EnableWindow(bEnable);
  m_btnCancel.EnableWindow(bEnable);
}

void CMakeCustomKeyDlg::OnBnClickedRetry() {
  m_strKeyValue = "";
  m_editKeyValue.SetWindowText("");
  m_bDone = false;
  m_nStep = 0;
  m_bFirstKey = true;
  EnableButtons(FALSE);
}

void CMakeCustomKeyDlg::OnBnClickedOk() { OnOK(); }

void CMakeCustomKeyDlg::OnBnClickedCancel() { OnCancel(); }

void CMakeCustomKeyDlg::OnOK() { CDialogEx::OnOK(); }

// The input method of the window with the keyboard focus (the dialog itself
// while no control has it); with no focus there is no context to look at.
BOOL CMakeCustomKeyDlg::IsImeNativeMode() {
  HWND hWnd = ::GetFocus();
  HIMC hImc = ImmGetContext(hWnd);
  if (hImc == nullptr) return FALSE;
  DWORD dwConversion = 0;
  DWORD dwSentence = 0;
  BOOL bNative = FALSE;
  if (ImmGetConversionStatus(hImc, &dwConversion, &dwSentence)) {
    bNative = (dwConversion & IME_CMODE_NATIVE) ? TRUE : FALSE;
  }
  ImmReleaseContext(hWnd, hImc);
  return bNative;
}

void CMakeCustomKeyDlg::SetImeNativeMode(BOOL bOn) {
  HWND hWnd = ::GetFocus();
  HIMC hImc = ImmGetContext(hWnd);
  if (hImc == nullptr) return;
  DWORD dwConversion = 0;
  DWORD dwSentence = 0;
  if (ImmGetConversionStatus(hImc, &dwConversion, &dwSentence)) {
    if (bOn) {
      dwConversion |= IME_CMODE_NATIVE;
    } else {
      dwConversion &= ~static_cast<DWORD>(IME_CMODE_NATIVE);
    }
    ImmSetConversionStatus(hImc, dwConversion, dwSentence);
  }
  ImmReleaseContext(hWnd, hImc);
}
