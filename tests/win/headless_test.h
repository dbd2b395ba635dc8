// SPDX-License-Identifier: MIT
// A fixture for window-system tests: the headless display on the virtual
// clock, no devices, test resources registered, and nothing left behind.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/devices/device_source.h"
#include "platform/display/headless/headless_display.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/winuser.h"

namespace wintest {

// Without devices; each time the message loop collects notices, `onTake` runs.
class QuietSource : public devices::DeviceSource {
 public:
  std::function<void()> onTake;
  std::vector<devices::HidInterfaceInfo> Enumerate() override { return {}; }
  std::unique_ptr<devices::HidConnection> Open(const std::string&, bool,
                                               devices::OpenError* error) override {
    if (error) *error = devices::OpenError::NotFound;
    return nullptr;
  }
  bool Wait(devices::HidConnection&, bool, devices::TimePoint) override { return false; }
  int EventFd() const override { return -1; }
  std::vector<devices::DeviceEvent> TakeEvents() override {
    if (onTake) onTake();
    return {};
  }
};

void RegisterTestResources();

class HeadlessTest : public ::testing::Test {
 protected:
  QuietSource* source = nullptr;

  void SetUp() override {
    devices::UseVirtualClock();
    auto quiet = std::make_unique<QuietSource>();
    source = quiet.get();
    devices::InstallSource(std::move(quiet));
    display::headless::Install();
    display::headless::SetStallHandler(
        [] { ADD_FAILURE() << "a message loop waited for input that could not come"; });
    RegisterTestResources();
  }

  void TearDown() override {
    // Only this process's windows: other test programs may run beside it.
    while (HWND hwnd = win::user::FindLocalWindow(nullptr, nullptr)) DestroyWindow(hwnd);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    devices::UseMonotonicClock();
  }

  // Handles what is queued until nothing is left, with the dialog manager of
  // `dialog` when one is given, as a dialog's message loop does.
  static void Pump(HWND dialog = nullptr) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (dialog == nullptr || !IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
  }

  static void Then(display::headless::Action action) {
    display::headless::OnNextWait(std::move(action));
  }
};

}  // namespace wintest
