// SPDX-License-Identifier: MIT
// The display of the program that the start-up tests run as real processes:
// the session tests' process display on the virtual clock, with commands that
// do what a user of the main dialog would. With "--gate" as its first
// argument the program first waits for the end of its descriptor 3, so that
// several copies can be let go at one moment.
#include <unistd.h>

#include <cstring>
#include <string>

#include "app/display_choice.h"
#include "platform/devices/clock.h"
#include "platform/display/headless/headless_display.h"
#include "platform/win/display_driver.h"
#include "platform/win/user/remote_windows.h"
#include "res/resource.h"
#include "tests/win_session/process_display.h"

namespace {

void ClickControl(HWND dialog, int id) { win::PostClick(GetDlgItem(dialog, id)); }

// "minimise", "about" (the system menu's About item), "capture" (the
// "Custom KEY-VALUE" button), "delay <text>" (typed into the delay box, then
// its "Apply"), and the ways out: "close" (the "Close" button), "escape" and
// "closebox".
void Command(const std::string& line) {
  HWND main = win::user::FindLocalWindow(nullptr, "Quillon");
  if (line == "minimise") ShowWindow(main, SW_MINIMIZE);
  if (line == "about") win::PostSysCommand(main, IDM_ABOUTBOX);
  if (line == "capture") ClickControl(main, IDC_BTN_CUSTOM_KEY);
  if (line.rfind("delay ", 0) == 0) {
    SetDlgItemTextA(main, IDC_EDIT_DELAY, line.substr(6).c_str());
    ClickControl(main, IDC_BTN_APPLY_DELAY);
  }
  if (line == "close") ClickControl(main, IDC_BTN_CLOSE);
  if (line == "escape") display::headless::PressKey(VK_ESCAPE);
  if (line == "closebox") win::PostSysCommand(main, SC_CLOSE);
}

}  // namespace

bool InstallDisplay(int& argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--gate") == 0) {
    char byte;
    while (read(3, &byte, 1) > 0) {
    }
  }
  devices::UseVirtualClock();
  sessiontest::InstallProcessDisplay(&Command);
  return true;
}

void RemoveDisplay() {}
