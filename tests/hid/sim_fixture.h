// Simulated devices on the virtual clock, installed as the device source for
// one test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "platform/devices/clock.h"
#include "platform/devices/empty_source.h"
#include "platform/devices/sim/sim_source.h"

inline void PrintTo(HidStatus status, std::ostream* os) { *os << static_cast<int>(status); }

constexpr WORD kVid = 0x1a2b;
constexpr WORD kPid = 0x3c4d;

// A device of kVid/kPid with the given serial number and interface numbers
// (more than one: a composite device).
inline devices::SimDevice Device(std::u16string serial = u"", std::vector<int> interfaces = {0}) {
  devices::SimDevice device;
  device.vendorId = kVid;
  device.productId = kPid;
  device.serial = std::move(serial);
  device.interfaces.clear();
  for (int number : interfaces) {
    devices::SimInterface i;
    i.number = number;
    device.interfaces.push_back(i);
  }
  return device;
}

class SimDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    devices::UseVirtualClock();
    auto source = std::make_unique<devices::SimSource>();
    sim = source.get();
    devices::InstallSource(std::move(source));
    start = devices::Now();
  }

  void TearDown() override {
    devices::InstallSource(std::make_unique<devices::EmptySource>());
    devices::UseMonotonicClock();
  }

  devices::Millis Elapsed() const {
    return std::chrono::duration_cast<devices::Millis>(devices::Now() - start);
  }

  // The name of the device's first interface.
  std::string NameOf(devices::SimSource::DeviceId id) const { return sim->InterfaceNames(id).at(0); }

  devices::SimSource* sim = nullptr;
  devices::TimePoint start;
};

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
