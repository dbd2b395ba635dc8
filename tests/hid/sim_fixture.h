// The records of the HID device link's tests, on the simulated
// devices of tests/devices/sim_fixture.h.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "hid/hid_device.h"
#include "platform/devices/sim/sim_source.h"
#include "tests/devices/sim_fixture.h"

inline void PrintTo(HidStatus status, std::ostream* os) { *os << static_cast<int>(status); }

using SimDevicesTest = SimSourceTest;

// A record as the tool keeps it: 1000 ms to read, 50 ms to write.
class HidRecordTest : public SimDevicesTest {
 protected:
  void SetUp() override {
    SimDevicesTest::SetUp();
    dev = std::make_unique<HidDevice>();
    dev->dwReadTimeout = 1000;
    dev->dwWriteTimeout = 50;
    HidDevice_Init(dev.get());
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
