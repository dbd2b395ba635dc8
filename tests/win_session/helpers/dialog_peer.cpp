// SPDX-License-Identifier: MIT
// A process that shows a dialog, titled after its argument, through the real
// window system and answers the window search with it, as a running program
// would. Its controls (ids in dialog_peer.h) cover what a test tool reads:
// texts, a disabled and a hidden control, icons from a resource and from the
// system, and an item of its own in the system menu. Writes "ready" once it answers; the end of its standard input
// ends it.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/win/resources.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/user_state.h"
#include "platform/win/winuser.h"
#include "tests/win_session/process_display.h"
#include "tests/win_session/helpers/dialog_peer.h"

namespace {

// Enough of a PNG file for its size to be read: signature and header chunk.
const unsigned char kIcon[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                               'I',  'H', 'D', 'R', 0,    0,    0,    32,   0, 0, 0, 32,
                               8,    6,   0,   0,   0,    0,    0,    0,    0};

void RegisterDialog(const char* title) {
  using namespace dialog_peer;
  static const std::string iconName = "#" + std::to_string(kIconResource);
  const DWORD shown = WS_CHILD | WS_VISIBLE;
  win::DialogTemplate dialog;
  dialog.id = kDialogResource;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  dialog.cx = 200;
  dialog.cy = 100;
  dialog.caption = title;
  dialog.items = {
      {kKeyEdit, "Edit", kKeyText, 5, 5, 80, 12, shown | ES_AUTOHSCROLL | WS_TABSTOP, 0},
      {kApplyButton, "Button", kApplyText, 5, 20, 50, 14, shown | BS_PUSHBUTTON | WS_DISABLED, 0},
      {kHiddenLabel, "Static", kHiddenText, 5, 40, 80, 8, WS_CHILD | SS_LEFT, 0},
      {kResourceIcon, "Static", iconName.c_str(), 100, 5, 20, 20, shown | SS_ICON, 0},
      {kSystemIcon, "Static", "", 100, 30, 20, 20, shown | SS_ICON, 0},
  };
  win::ResourceSet set;
  set.dialogs = {dialog};
  set.icons = {{kIconResource, kIcon, sizeof kIcon}};
  win::RegisterResources(set);
}

INT_PTR CALLBACK DialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  RegisterDialog(argv[1]);
  HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr),
                                   MAKEINTRESOURCEA(dialog_peer::kDialogResource), nullptr,
                                   &DialogProc, 0);
  if (dialog == nullptr) {
    std::printf("no dialog\n");
    return 1;
  }
  SendMessageA(GetDlgItem(dialog, dialog_peer::kSystemIcon), STM_SETICON,
               reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_WARNING)), 0);
  HMENU systemMenu = GetSystemMenu(dialog, FALSE);
  AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(systemMenu, MF_STRING, 0x10, dialog_peer::kAboutItem);

  // The window inspection module, linked in, answers what is asked of the
  // dialog's controls.
  win::user::LocalWindowCalls calls{};
  calls.findWindow = &win::user::FindLocalWindow;
  if (!win::user::AnswerPeers(calls)) {
    std::printf("cannot answer\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  for (;;) {
    pollfd inputs[] = {{win::user::PeerRequestFd(), POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(inputs, 2, sessiontest::PollTimeoutUntil(win::user::PeerRequestDeadline())) < 0) continue;
    win::user::ServePeerRequests();
    char chunk[64];
    if ((inputs[1].revents & (POLLIN | POLLHUP)) && read(0, chunk, sizeof chunk) <= 0) break;
  }
  win::user::StopAnsweringPeers();
  return 0;
}
