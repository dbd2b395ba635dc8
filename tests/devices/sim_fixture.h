// A simulated device source on the virtual clock, installed for one test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/devices/clock.h"
#include "platform/devices/empty_source.h"
#include "platform/devices/sim/sim_source.h"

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

  // A single-interface device 1a2b:3c4d.
  static devices::SimDevice Device() {
    devices::SimDevice device;
    device.vendorId = 0x1a2b;
    device.productId = 0x3c4d;
    return device;
  }

  devices::SimSource* sim = nullptr;
  devices::TimePoint start;
};
