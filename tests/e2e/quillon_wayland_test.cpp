// SPDX-License-Identifier: MIT
// The real executable under Wayland: weston's headless backend is the
// desktop and a simulated capture key the device. The test reads the dialog
// through the window search across processes, as the X tests do, and what
// the compositor shows through its scene graph and screenshots. The headless
// desktop has no keyboard or pointer; keys and clicks are tested under X.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/user/remote_inspection.h"
#include "platform/win/winuser.h"
#include "res/resource.h"
#include "tests/e2e/private_session.h"
#include "tests/wayland_desktop/wayland_desktop.h"

namespace e2e {
namespace {

using namespace xdesktop;
using waylanddesktop::Compositor;
using waylanddesktop::Picture;
using waylanddesktop::ShownWindow;

class QuillonOnWaylandTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"weston", "weston-debug", "weston-screenshooter", "convert"}) {
      if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    work_ = e2e::EnterPrivateSession("quillon-wayland");
    ASSERT_FALSE(work_.empty());
    unsetenv("XDG_ACTIVATION_TOKEN");
    {
      std::ofstream out(work_ + "/devices.xml");
      out << R"(<SimulatedDevices>
  <Device vid="0x1a2b" pid="0x3c4d" version="0x0100" serial="QK-0001">
    <Interface number="1" input-length="64" output-length="64" latency-ms="1">
      <Firmware name="capture-key" variant="two-step" key="01 0f 00 00 00 00 00 00" delay="1000"/>
    </Interface>
  </Device>
</SimulatedDevices>
)";
    }
    desktop_ = std::make_unique<Compositor>(work_ + "/run", work_ + "/weston.log");
    if (!desktop_->Up()) {
      GTEST_SKIP() << "weston's headless backend does not start here; it said:\n"
                   << Log(work_ + "/weston.log");
    }
  }

  void TearDown() override {
    copies_.clear();
    desktop_.reset();
    if (HasFailure()) {
      for (const std::string& log : logs_) std::printf("--- %s:\n%s\n", log.c_str(), Log(log).c_str());
      std::printf("--- weston:\n%s\n", Log(work_ + "/weston.log").c_str());
    }
    std::error_code ignored;
    if (!work_.empty()) std::filesystem::remove_all(work_, ignored);
  }

  static std::string Log(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  Process& Start() {
    logs_.push_back(work_ + "/quillon-" + std::to_string(logs_.size() + 1) + ".log");
    copies_.push_back(std::make_unique<Process>(std::vector<std::string>{QUILLON}, logs_.back()));
    return *copies_.back();
  }

  static std::string Text(HWND dialog, int id) {
    char text[256] = "";
    GetWindowTextA(GetDlgItem(dialog, id), text, sizeof text);
    return text;
  }

  // The main dialog once it is visible and shows the device connected.
  static HWND AwaitConnected() {
    HWND main = nullptr;
    bool connected = Eventually([&] {
      main = FindWindowA(nullptr, "Quillon");
      return main != nullptr && IsWindowVisible(main) &&
             win::user::RemoteGetIconResourceId(GetDlgItem(main, IDC_STATUS_ICON)) == IDI_CONNECTED;
    });
    EXPECT_TRUE(connected) << "no dialog \"Quillon\" showed the device connected";
    return connected ? main : nullptr;
  }

  // The compositor's top-level windows titled "Quillon", once there is
  // exactly one; none when that never comes.
  std::optional<ShownWindow> AwaitOneShown() const {
    std::vector<ShownWindow> shown;
    bool one = Eventually([&] {
      shown = desktop_->TopLevels();
      return shown.size() == 1 && shown.front().title == "Quillon";
    });
    if (!one) return std::nullopt;
    return shown.front();
  }

  std::string work_;
  std::vector<std::string> logs_;
  std::unique_ptr<Compositor> desktop_;
  std::vector<std::unique_ptr<Process>> copies_;
};

bool Green(std::uint32_t pixel) {
  int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return g > r + 80 && g > b + 80;
}
bool Red(std::uint32_t pixel) {
  int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  return r > g + 80 && r > b + 80;
}

// The compositor maps the main dialog, under the desktop entry's id, so that
// the desktop shows it with the entry's name and icon; and the pixels it
// shows are the dialog's, with the device's state: the green status icon and
// the current key in red. Nothing else is on the screen.
TEST_F(QuillonOnWaylandTest, TheWindowShowsAndPaintsTheDevicesState) {
  Process& quillon = Start();
  HWND main = AwaitConnected();
  ASSERT_NE(main, nullptr);
  EXPECT_TRUE(Eventually([&] { return Text(main, IDC_EDIT_CURRENT_KEY) == "CTRL+L"; }));
  std::optional<ShownWindow> shown = AwaitOneShown();
  ASSERT_TRUE(shown) << "the compositor shows no one window \"Quillon\"";
  EXPECT_EQ(shown->pid, quillon.Pid());
  EXPECT_EQ(shown->appId, QUILLON_APP_ID);

  const std::string artifacts = E2E_ARTIFACTS;
  std::filesystem::create_directories(artifacts);
  std::optional<Picture> screen = desktop_->Screen(artifacts + "/wayland-main-connected.png");
  ASSERT_TRUE(screen) << "no screenshot";
  ASSERT_GT(shown->right - shown->left, 100);
  ASSERT_GT(shown->bottom - shown->top, 100);
  int inside = 0, insideBackground = 0, green = 0, red = 0, outside = 0, outsideBackground = 0;
  for (int y = 0; y < screen->height; ++y) {
    for (int x = 0; x < screen->width; ++x) {
      std::uint32_t pixel = screen->At(x, y);
      bool background = pixel == Compositor::kBackground;
      if (x >= shown->left && x < shown->right && y >= shown->top && y < shown->bottom) {
        ++inside;
        insideBackground += background;
        green += Green(pixel);
        red += Red(pixel);
      } else {
        ++outside;
        outsideBackground += background;
      }
    }
  }
  EXPECT_LT(insideBackground, inside / 100) << "the window is not painted";
  EXPECT_GT(green, 100) << "no status icon showing the device connected";
  EXPECT_GT(red, 20) << "no current key";
  EXPECT_EQ(outsideBackground, outside) << "something else is on the screen";
}

// A second start, which its launcher gave an activation token, finds the
// running copy, hands the token on and ends by itself; the compositor still
// shows the one window of the first copy, which goes on answering.
TEST_F(QuillonOnWaylandTest, ASecondStartEndsAndLeavesOneWindow) {
  Process& first = Start();
  HWND main = AwaitConnected();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(AwaitOneShown());

  setenv("XDG_ACTIVATION_TOKEN", "token-from-the-launcher", 1);
  Process& second = Start();
  unsetenv("XDG_ACTIVATION_TOKEN");
  EXPECT_EQ(second.WaitForExit(), 0) << "the second start did not end cleanly by itself";

  std::vector<ShownWindow> shown = desktop_->TopLevels();
  ASSERT_EQ(shown.size(), 1u) << "the compositor shows another window";
  EXPECT_EQ(shown.front().title, "Quillon");
  EXPECT_EQ(shown.front().pid, first.Pid());
  EXPECT_EQ(FindWindowA(nullptr, "Quillon"), main);
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_EQ(Text(main, IDC_EDIT_CURRENT_KEY), "CTRL+L");
}

// When the compositor dies, the program ends at once, by itself and with
// status 1.
TEST_F(QuillonOnWaylandTest, TheProgramEndsAtOnceWhenTheCompositorGoes) {
  Process& quillon = Start();
  ASSERT_NE(AwaitConnected(), nullptr);
  ASSERT_TRUE(AwaitOneShown());
  desktop_->Kill();
  const auto killed = std::chrono::steady_clock::now();
  EXPECT_EQ(quillon.WaitForExit(), 1) << "ended by a signal, or with another status";
  // Loose, for a busy machine.
  EXPECT_LT(std::chrono::steady_clock::now() - killed, std::chrono::seconds(5));
}

}  // namespace
}  // namespace e2e
