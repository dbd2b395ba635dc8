// SPDX-License-Identifier: MIT
// A process with a top-level dialog titled after its argument, of class
// "Dialog", that answers the window search. Its window system is a small
// stand-in: the dialog can be minimised and can own an "About <title>" pop-up.
// Standard input drives it: "minimise" and "popup", each answered with "ok";
// its end ends the process. What other processes make it do is written out:
// "show <title> <command>" and "foreground <title>".
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/win/user/remote_windows.h"
#include "platform/win/winuser.h"
#include "tests/win_session/process_display.h"

namespace {

struct StandInWindow {
  HWND hwnd;
  std::string title;
  bool shown;
  bool minimised;
};

StandInWindow dialog{reinterpret_cast<HWND>(0x10000), "", true, false};
StandInWindow popup{reinterpret_cast<HWND>(0x10004), "", false, false};

StandInWindow* Find(HWND hwnd) {
  if (hwnd == dialog.hwnd) return &dialog;
  if (hwnd == popup.hwnd && popup.shown) return &popup;
  return nullptr;
}

HWND WINAPI FindLocal(LPCSTR className, LPCSTR title) {
  if (className != nullptr && std::strcmp(className, "Dialog") != 0) return nullptr;
  for (StandInWindow* w : {&dialog, &popup}) {
    if (w->shown && (title == nullptr || w->title == title)) return w->hwnd;
  }
  return nullptr;
}

HWND WINAPI LastActivePopup(HWND hwnd) {
  if (Find(hwnd) == nullptr) return nullptr;
  return hwnd == dialog.hwnd && popup.shown ? popup.hwnd : hwnd;
}

BOOL WINAPI Iconic(HWND hwnd) {
  StandInWindow* w = Find(hwnd);
  return w != nullptr && w->minimised;
}

BOOL WINAPI Show(HWND hwnd, int command) {
  StandInWindow* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  std::printf("show %s %d\n", w->title.c_str(), command);
  std::fflush(stdout);
  if (command == SW_RESTORE) w->minimised = false;
  return TRUE;
}

BOOL WINAPI Foreground(HWND hwnd) {
  StandInWindow* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  std::printf("foreground %s\n", w->title.c_str());
  std::fflush(stdout);
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  dialog.title = argv[1];
  popup.title = std::string("About ") + argv[1];
  if (!win::user::AnswerPeers({&FindLocal, &LastActivePopup, &Iconic, &Show, &Foreground})) {
    std::printf("cannot answer\n");
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::string input;
  for (;;) {
    pollfd inputs[] = {{win::user::PeerRequestFd(), POLLIN, 0}, {0, POLLIN, 0}};
    if (poll(inputs, 2, sessiontest::PollTimeoutUntil(win::user::PeerRequestDeadline())) < 0) continue;
    win::user::ServePeerRequests();
    if (inputs[1].revents & (POLLIN | POLLHUP)) {
      char chunk[64];
      ssize_t got = read(0, chunk, sizeof chunk);
      if (got <= 0) break;
      input.append(chunk, static_cast<std::size_t>(got));
      for (std::size_t end; (end = input.find('\n')) != std::string::npos; input.erase(0, end + 1)) {
        std::string line = input.substr(0, end);
        if (line == "minimise") dialog.minimised = true;
        if (line == "popup") popup.shown = true;
        std::printf("ok\n");
        std::fflush(stdout);
      }
    }
  }
  win::user::StopAnsweringPeers();
  return 0;
}
