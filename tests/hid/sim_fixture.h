// SPDX-License-Identifier: MIT
// The records of the HID device link's tests, on the simulated
// devices of tests/devices/sim_fixture.h.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "platform/devices/hidraw/utf8_to_utf16.h"
#include "platform/devices/sim/sim_source.h"
#include "tests/devices/sim_fixture.h"
#include "tests/hid/hid_link_cases.h"

using SimDevicesTest = SimSourceTest;

// The simulated device that a case of hid_link_cases.h describes.
inline devices::SimDevice SimDeviceOf(const link_cases::Plugged& plugged) {
  std::vector<int> numbers(static_cast<std::size_t>(plugged.interfaces));
  std::iota(numbers.begin(), numbers.end(), 0);
  devices::SimDevice device = Device(devices::Utf8ToUtf16(plugged.serial), numbers);
  if (plugged.serial == link_cases::kFailingSerial) device.serialState = devices::SerialState::Failing;
  return device;
}

// A record as the tool keeps it.
class HidRecordTest : public SimDevicesTest {
 protected:
  void SetUp() override {
    SimDevicesTest::SetUp();
    dev = link_cases::NewToolRecord();
  }

  void TearDown() override {
    if (dev->bOpened) HidDevice_Close(dev.get());
    SimDevicesTest::TearDown();
  }

  // Plugs `device` in and opens it as the only device of its kind (its serial
  // number is ASCII).
  std::string PlugAndOpen(const devices::SimDevice& device) {
    std::string name = NameOf(sim->Plug(device));
    std::string serial(device.serial.begin(), device.serial.end());
    EXPECT_EQ(HidDevice_Open(dev.get(), device.vendorId, device.productId, 0, serial.c_str(), 1, 1),
              HID_OK);
    return name;
  }

  std::unique_ptr<HidDevice> dev;
};
