// SPDX-License-Identifier: MIT
// A simulated device source on the virtual clock, installed for one test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/clock.h"
#include "platform/devices/empty_source.h"
#include "platform/devices/sim/sim_source.h"

constexpr std::uint16_t kVid = 0x1a2b;
constexpr std::uint16_t kPid = 0x3c4d;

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

class SimSourceTest : public ::testing::Test {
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
