// SPDX-License-Identifier: MIT
// The main dialog run modally on the headless display, with simulated capture
// keys on the virtual clock and the device list beside the test program.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/device_frame.h"
#include "app/quillon_dlg.h"
#include "platform/display/headless/headless_display.h"
#include "platform/win/device_notice_pump.h"
#include "platform/win/user/remote_windows.h"
#include "res/quillon_resources.h"
#include "sim/capture_key_firmware.h"
#include "tests/app/device_list_file.h"
#include "tests/devices/sim_fixture.h"

namespace apptest {

using Frame = std::vector<std::uint8_t>;

// A frame written as hexadecimal bytes: "53 43 4B 01 ...".
inline Frame Bytes(const std::string& hex) {
  Frame frame;
  std::istringstream in(hex);
  std::string byte;
  while (in >> byte) {
    frame.push_back(static_cast<std::uint8_t>(std::strtoul(byte.c_str(), nullptr, 16)));
  }
  return frame;
}

// Two models of one vendor, listed in this order.
constexpr WORD kVendor = kVid;
constexpr WORD kModelA = kPid;
constexpr WORD kModelB = kPid + 1;
constexpr char kEntryA[] = "VID_1A2B&PID_3C4D";
constexpr char kEntryB[] = "VID_1A2B&PID_3C4E";
constexpr char kElementA[] = "VID_1A2B_PID_3C4D";
constexpr char kElementB[] = "VID_1A2B_PID_3C4E";

// Stored key bytes (frame bytes 4 on) of Ctrl+L in either variant.
inline std::string CtrlL() { return "01 0f"; }

// A capture key of `product` with one interface that runs the firmware; a
// `variant` of "" gives an interface that never answers.
inline devices::SimDevice CaptureKey(WORD product, const std::string& variant = "two-step",
                                     std::u16string serial = u"",
                                     devices::SimFirmwareSettings extra = {}) {
  devices::SimDevice device;
  device.vendorId = kVendor;
  device.productId = product;
  device.serial = std::move(serial);
  devices::SimInterface& i = device.interfaces.at(0);
  if (!variant.empty()) {
    i.firmware = "capture-key";
    i.settings = {{"variant", variant}, {"key", CtrlL()}, {"delay", "1000"}};
    for (const auto& [name, value] : extra) i.settings[name] = value;
  }
  return device;
}

class MainDialogTest : public SimSourceTest {
 protected:
  void SetUp() override {
    SimSourceTest::SetUp();
    sim::RegisterCaptureKeyFirmware();
    display::headless::Install();
    display::headless::SetStallHandler(
        [] { ADD_FAILURE() << "a message loop waited for input that could not come"; });
    RegisterQuillonResources();
    g_strCurrentDevice.Empty();
    deviceList.Models({kElementA, kElementB});
  }

  void TearDown() override {
    // Only this process's windows: other test programs may run beside it.
    while (HWND hwnd = win::user::FindLocalWindow(nullptr, nullptr)) DestroyWindow(hwnd);
    // Keys a test left held are released, so that the next one starts with none.
    for (int vk = 1; vk < 256; ++vk) {
      if (GetKeyState(vk) < 0) PostMessageA(nullptr, WM_KEYUP, static_cast<WPARAM>(vk), 0);
    }
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    SimSourceTest::TearDown();
  }

  // A device attached before the tool starts: its arrival notices are gone.
  devices::SimSource::DeviceId Attached(const devices::SimDevice& device) {
    devices::SimSource::DeviceId id = sim->Plug(device);
    sim->TakeEvents();
    return id;
  }

  // Plugs or unplugs a device while the dialog runs, and delivers the notices
  // as the message loop would.
  devices::SimSource::DeviceId Arrive(const devices::SimDevice& device) {
    devices::SimSource::DeviceId id = sim->Plug(device);
    win::DeliverDeviceNotices();
    return id;
  }
  void Leave(devices::SimSource::DeviceId id) {
    sim->Unplug(id);
    win::DeliverDeviceNotices();
  }

  // Runs the dialog modally: `inside` runs once the dialog waits for input
  // after its initialisation; after it, and after the actions that it queued,
  // the dialog ends with Cancel. Returns the result of the modal run.
  INT_PTR RunDialog(const std::function<void(CQuillonDlg&)>& inside) {
    CQuillonDlg dlg;
    Then([&] {
      inside(dlg);
      Then([&] {
        if (IsWindow(dlg.m_hWnd)) dlg.EndDialog(IDCANCEL);
      });
    });
    return dlg.DoModal();
  }

  // Queues the next scripted action, for tests that drive the dialog by keys.
  static void Then(display::headless::Action action) {
    display::headless::OnNextWait(std::move(action));
  }

  // The frames that a device's firmware has received, from the `first` on.
  std::vector<Frame> FramesReceivedBy(devices::SimSource::DeviceId id,
                                      std::size_t first = 0) const {
    auto* firmware =
        dynamic_cast<sim::CaptureKeyFirmware*>(sim->Firmware(sim->InterfaceNames(id).at(0)));
    if (firmware == nullptr) return {};
    const std::vector<Frame>& frames = firmware->ReceivedFrames();
    if (first >= frames.size()) return {};
    return std::vector<Frame>(frames.begin() + static_cast<std::ptrdiff_t>(first), frames.end());
  }

  // Time that `body` takes on the virtual clock.
  static devices::Millis Duration(const std::function<void()>& body) {
    devices::TimePoint start = devices::Now();
    body();
    return std::chrono::duration_cast<devices::Millis>(devices::Now() - start);
  }

  static std::string Text(const CWnd& control) {
    CString text;
    control.GetWindowText(text);
    return text.str();
  }

  static bool Connected(const CQuillonDlg& dlg) {
    return dlg.m_iconStatus.GetIcon() == dlg.m_hIconConnected;
  }
  static bool Disconnected(const CQuillonDlg& dlg) {
    return dlg.m_iconStatus.GetIcon() == dlg.m_hIconDisconnected;
  }

  // Whether the controls that need a device (1002, 1003, 1006, 1012, 1013)
  // are all enabled (true) or all disabled (false); fails when they differ.
  static bool DeviceControlsEnabled(const CQuillonDlg& dlg) {
    const CWnd* controls[] = {&dlg.m_listKeys, &dlg.m_btnClose, &dlg.m_btnCustomKey,
                              &dlg.m_editDelay, &dlg.m_btnApplyDelay};
    bool first = controls[0]->IsWindowEnabled();
    for (const CWnd* control : controls) EXPECT_EQ(control->IsWindowEnabled() != FALSE, first);
    return first;
  }

  CWinApp app;  // the dialog loads its icons through the application object
  DeviceListFile deviceList;
};

}  // namespace apptest
