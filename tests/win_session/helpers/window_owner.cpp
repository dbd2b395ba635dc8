// SPDX-License-Identifier: MIT
// A process of the session with the real window system and message loop. With
// a title argument it starts with a top-level window of that title; without,
// it runs its message loop with no window until told to make one. Commands on
// standard input: "create <title>", "minimise" (the window), "popup" (an owned
// pop-up "About <title>", which becomes active), and "find <title>", which
// looks for a window of that title, its own or another process's, and writes
// "found <title>" or "none <title>". What becomes of the windows is written
// out by the process display.
#include <cstdio>
#include <string>

#include "platform/win/winuser.h"
#include "tests/win_session/process_display.h"

namespace {

const char kClass[] = "Owner";

HWND window = nullptr;
std::string title;

void Create(const std::string& text) {
  title = text;
  window = CreateWindowExA(0, kClass, title.c_str(),
                           WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0, 200, 100,
                           nullptr, nullptr, nullptr, nullptr);
}

void Command(const std::string& line) {
  if (line.rfind("create ", 0) == 0) Create(line.substr(7));
  if (line.rfind("find ", 0) == 0) {
    std::string wanted = line.substr(5);
    std::printf("%s %s\n", FindWindowA(nullptr, wanted.c_str()) ? "found" : "none", wanted.c_str());
    std::fflush(stdout);
  }
  if (line == "minimise") ShowWindow(window, SW_MINIMIZE);
  if (line == "popup") {
    CreateWindowExA(0, kClass, ("About " + title).c_str(), WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0,
                    100, 50, window, nullptr, nullptr, nullptr);
  }
}

}  // namespace

int main(int argc, char** argv) {
  WNDCLASSA cls{};
  cls.lpfnWndProc = DefWindowProcA;
  cls.lpszClassName = kClass;
  if (RegisterClassA(&cls) == 0) return 1;
  sessiontest::InstallProcessDisplay(&Command);
  if (argc > 1) Create(argv[1]);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
