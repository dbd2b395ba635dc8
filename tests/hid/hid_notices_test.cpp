// SPDX-License-Identifier: MIT
// Registration for device notices, and the notices that plugging and
// unplugging simulated devices sends to registered windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "platform/win/dbt.h"
#include "platform/win/device_notice_pump.h"
#include "platform/win/hidsdi.h"
#include "platform/win/winuser.h"
#include "tests/hid/sim_fixture.h"

namespace {

using link_cases::notices;

class HidNoticesTest : public SimDevicesTest {
 protected:
  void SetUp() override {
    SimDevicesTest::SetUp();
    link_cases::StartRecordingNotices();
  }

  HWND NewWindow() { return link_cases::NewRecordingWindow(); }
};

TEST_F(HidNoticesTest, RegisteredWindowsReceiveArrivalAndRemoval) {
  HWND window = NewWindow();
  HWND bystander = NewWindow();
  HDEVNOTIFY handle = nullptr;
  ASSERT_EQ(HidRegisterNotification(window, &handle), HID_OK);
  ASSERT_NE(handle, nullptr);

  devices::SimSource::DeviceId id = sim->Plug(Device(u"", {0, 1}));
  std::vector<std::string> names = sim->InterfaceNames(id);
  EXPECT_TRUE(notices.empty()) << "notices wait for the message loop";
  win::DeliverDeviceNotices();
  ASSERT_EQ(notices.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(notices[i].window, window);
    EXPECT_EQ(notices[i].code, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
    EXPECT_EQ(notices[i].name, names[i]);
  }

  notices.clear();
  sim->Unplug(id);
  win::DeliverDeviceNotices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].code, static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE));
  EXPECT_EQ(notices[0].name, names[0]);

  notices.clear();
  EXPECT_EQ(HidUnregisterNotification(&handle), HID_OK);
  EXPECT_NE(handle, nullptr) << "the caller's variable is left alone";
  sim->Plug(Device());
  win::DeliverDeviceNotices();
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(HidUnregisterNotification(&handle), HID_ERR_SYSTEM) << "already unregistered";

  DestroyWindow(window);
  DestroyWindow(bystander);
}

TEST_F(HidNoticesTest, RegistrationEndsWithTheWindow) {
  HWND window = NewWindow();
  HDEVNOTIFY handle = nullptr;
  ASSERT_EQ(HidRegisterNotification(window, &handle), HID_OK);
  DestroyWindow(window);
  sim->Plug(Device());
  win::DeliverDeviceNotices();
  EXPECT_TRUE(notices.empty());
  EXPECT_EQ(HidUnregisterNotification(&handle), HID_ERR_SYSTEM);
}

TEST_F(HidNoticesTest, RefusedRegistration) {
  HDEVNOTIFY handle = reinterpret_cast<HDEVNOTIFY>(0x1234);
  EXPECT_EQ(HidRegisterNotification(reinterpret_cast<HWND>(0x7777), &handle), HID_ERR_SYSTEM);
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

}  // namespace
