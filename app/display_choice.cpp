// SPDX-License-Identifier: MIT
// The display of the executable: the desktop, through Qt.
#include "app/display_choice.h"

#include <cstdio>
#include <memory>

#include "platform/display/qt/qt_display.h"

namespace {

// The windows are shown through it until the last one is gone.
std::unique_ptr<display::qt::QtDisplay> desktop;

}  // namespace

bool InstallDisplay(int& argc, char** argv) {
  desktop = display::qt::QtDisplay::Open(argc, argv, QUILLON_APP_ID);
  if (desktop == nullptr) {
    std::fprintf(stderr, "%s: no desktop to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                 argc > 0 ? argv[0] : "quillon");
    return false;
  }
  return true;
}

// A QApplication destroyed among the process's static objects finds Qt's own
// already gone and crashes the exit.
void RemoveDisplay() { desktop.reset(); }
