// SPDX-License-Identifier: MIT
// The program's choice of devices: simulated ones described by a file when
// QUILLON_HID names one, the real ones otherwise.
#include "app/device_choice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/device_source.h"
#include "platform/devices/sim/sim_source.h"
#include "sim/capture_key_firmware.h"

namespace {

constexpr std::uint16_t kInstalledVendor = 0x7777;

// The vendors of the present interfaces of the source in use.
std::vector<std::uint16_t> CurrentVendors() {
  std::vector<std::uint16_t> vendors;
  for (const devices::HidInterfaceInfo& present : devices::CurrentSource().Enumerate()) {
    vendors.push_back(present.vendorId);
  }
  return vendors;
}

class DeviceChoiceTest : public ::testing::Test {
 protected:
  // A source of its own stands for whatever the platform would use without a
  // choice, so that a test sees whether the choice replaced it.
  void SetUp() override {
    sim::RegisterCaptureKeyFirmware();
    devices::SimDevice device;
    device.vendorId = kInstalledVendor;
    auto installed = std::make_unique<devices::SimSource>();
    installed->Plug(device);
    devices::InstallSource(std::move(installed));
  }

  void TearDown() override {
    unsetenv("QUILLON_HID");
    devices::InstallSource(std::make_unique<devices::SimSource>());
  }

  // Null: QUILLON_HID is not set.
  static void Choose(const char* setting) {
    if (setting != nullptr) {
      setenv("QUILLON_HID", setting, 1);
    } else {
      unsetenv("QUILLON_HID");
    }
    ChooseDeviceSource();
  }
};

TEST_F(DeviceChoiceTest, ASimFileReplacesTheDevicesWithTheOnesItDescribes) {
  Choose("sim:" SIM_DEVICES);
  // The sample file's capture key: its keyboard interface and its own.
  EXPECT_EQ(CurrentVendors(), (std::vector<std::uint16_t>{0x1a2b, 0x1a2b}));
}

TEST_F(DeviceChoiceTest, AMissingSimFileGivesNoDevicesRatherThanTheRealOnes) {
  Choose("sim:/nonexistent/devices.xml");
  EXPECT_TRUE(CurrentVendors().empty());
}

TEST_F(DeviceChoiceTest, AnyOtherSettingLeavesTheDevicesAsTheyAre) {
  for (const char* setting :
       {static_cast<const char*>(nullptr), "", "hidraw", "sim", "SIM:" SIM_DEVICES, SIM_DEVICES}) {
    SCOPED_TRACE(setting != nullptr ? setting : "(not set)");
    Choose(setting);
    EXPECT_EQ(CurrentVendors(), std::vector<std::uint16_t>{kInstalledVendor});
  }
}

}  // namespace
