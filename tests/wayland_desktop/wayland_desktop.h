// SPDX-License-Identifier: MIT
// A Wayland desktop of a test's own: weston with its headless backend, which
// draws into memory with its software renderer, and what the test reads of
// it through weston's debug protocol: the windows that it shows (its scene
// graph) and screenshots. No input device is attached.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/x_desktop/x_desktop.h"

namespace waylanddesktop {

// A top-level window on the compositor's screen, as the compositor has it.
struct ShownWindow {
  pid_t pid = 0;
  std::string title;
  // The name the client gave its window for the desktop to find its desktop
  // entry by (xdg_toplevel's app id); empty when it gave none.
  std::string appId;
  // The surface's place on the screen, the window's decoration included.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A screenshot's pixels, 8-bit red, green and blue each.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  std::uint32_t At(int x, int y) const;  // 0xRRGGBB
};

class Compositor {
 public:
  // The colour of the screen where no window is.
  static constexpr std::uint32_t kBackground = 0x336699;

  // Starts weston in `runtimeDir`, the private XDG_RUNTIME_DIR (mode 0700)
  // of this process, logging to `log`. Once the desktop is up,
  // WAYLAND_DISPLAY names it for this process and every program started
  // after, QT_QPA_PLATFORM asks Qt for Wayland, and DISPLAY is unset.
  Compositor(const std::string& runtimeDir, const std::string& log);
  ~Compositor();
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;

  bool Up() const { return server_ != nullptr; }
  // The compositor dies at once, as in a crash; its clients lose their connection.
  void Kill();

  // The top-level windows that it shows, the uppermost first.
  std::vector<ShownWindow> TopLevels() const;

  // The screen, once two screenshots in a row agree (so that it shows what
  // the programs have finished painting); also written to `png` unless that
  // is empty.
  std::optional<Picture> Screen(const std::string& png = "") const;

 private:
  std::string runtimeDir_;
  std::unique_ptr<xdesktop::Process> server_;
};

}  // namespace waylanddesktop
