// SPDX-License-Identifier: MIT
// The census of devices and serial numbers, and the plain count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "tests/hid/sim_fixture.h"

namespace {

class HidCollectSerialsTest : public SimDevicesTest,
                              public ::testing::WithParamInterface<link_cases::CensusCase> {};

TEST_P(HidCollectSerialsTest, CountsDevicesAndStoresSerials) {
  for (const link_cases::Plugged& p : GetParam().devices) sim->Plug(SimDeviceOf(p));
  link_cases::ExpectCensus(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, HidCollectSerialsTest, ::testing::ValuesIn(link_cases::kCensusCases),
                         link_cases::CaseName<link_cases::CensusCase>);

using HidCensusTest = SimDevicesTest;

TEST_F(HidCensusTest, PassesOverHeldAndFailingInterfaces) {
  std::string held = NameOf(sim->Plug(Device(u"H")));
  sim->HoldByAnotherProcess(held, devices::SimHolder::ExclusiveUse);
  devices::SimDevice failing = Device(u"F");
  failing.serialState = devices::SerialState::Failing;
  sim->Plug(failing);
  sim->Plug(Device(u"A"));
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
  EXPECT_EQ(HidCollectSerials(kVid, kPid, table), 1);
  EXPECT_STREQ(table[0].szSerial, "A");
  // Every interface it opened was closed again.
  DWORD lastError = 0;
  HANDLE again = HidOpenDevicePath(NameOf(3).c_str(), kVid, kPid, &lastError, 1);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

// Names too short to hold an interface number at indices 29 and 30 are not
// read past their end: a second interface without serial number whose name
// has the letter m at index 26 but ends right after it counts as interface 0.
TEST_F(HidCensusTest, ShortNamesAreNotReadPastTheirEnd) {
  devices::SimDevice longName = Device();
  longName.interfaces[0].name = "\\\\?\\hid#vid_1a2b&pid_3c4d&mi_07#tail";
  devices::SimDevice shortName = Device();
  shortName.interfaces[0].name = "\\\\?\\hid#vid_1a2b&pid_3c4d#m";
  devices::SimDevice shortest = Device();
  shortest.interfaces[0].name = "\\\\?\\hid#vid_1a2b&pid_3c4d";
  sim->Plug(longName);
  sim->Plug(shortName);
  sim->Plug(shortest);
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
  EXPECT_EQ(HidCollectSerials(kVid, kPid, table), 3);
}

TEST_F(HidCensusTest, PlainCountIncludesHeldInterfaces) {
  for (int i = 0; i < 5; ++i) sim->Plug(Device());
  sim->HoldByAnotherProcess(NameOf(1), devices::SimHolder::ExclusiveUse);
  sim->Plug([] {
    devices::SimDevice other = Device();
    other.productId = kPid + 1;
    return other;
  }());
  EXPECT_EQ(HidCountDevices(kVid, kPid, 0), 0u);
  EXPECT_EQ(HidCountDevices(kVid, kPid, 1), 5u);
  EXPECT_EQ(HidCountDevices(kVid, kPid, 2), 2u);
}

}  // namespace
