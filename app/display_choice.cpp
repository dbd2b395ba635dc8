// The display of the executable: the desktop, through Qt.
#include "app/display_choice.h"

#include <cstdio>
#include <memory>

#include "platform/display/qt/qt_display.h"

bool InstallDisplay(int& argc, char** argv) {
  // Lives as long as the process: the windows are shown through it until the
  // last one is gone.
  static std::unique_ptr<display::qt::QtDisplay> desktop;
  desktop = display::qt::QtDisplay::Open(argc, argv);
  if (desktop == nullptr) {
    std::fprintf(stderr, "%s: no desktop to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                 argc > 0 ? argv[0] : "quillon");
    return false;
  }
  return true;
}
