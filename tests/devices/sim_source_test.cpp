// SPDX-License-Identifier: MIT
// Simulated devices: names, sharing, report queues, latency, faults, hotplug
// and the description file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/devices/sim/sim_source.h"
#include "sim/capture_key_firmware.h"
#include "tests/devices/sim_fixture.h"

namespace {

using devices::HidConnection;
using devices::IoStatus;
using devices::Millis;
using devices::OpenError;
using devices::SimReport;

SimReport Take(HidConnection& connection) {
  SimReport report(64);
  std::size_t got = 0;
  EXPECT_EQ(connection.ReadReport(report.data(), report.size(), &got), IoStatus::Done);
  report.resize(got);
  return report;
}

TEST_F(SimSourceTest, InterfaceNamesHaveTheWindowsForm) {
  devices::SimDevice composite = Device();
  composite.interfaces = {devices::SimInterface{}, devices::SimInterface{}};
  composite.interfaces[1].number = 1;
  auto single = sim->Plug(Device());
  auto multi = sim->Plug(composite);

  std::vector<std::string> names = sim->InterfaceNames(single);
  for (const std::string& name : sim->InterfaceNames(multi)) names.push_back(name);
  ASSERT_EQ(names.size(), 3u);
  for (const std::string& name : names) {
    EXPECT_EQ(name.substr(0, 8), "\\\\?\\hid#");
    EXPECT_EQ(name.substr(8, 17), "vid_1a2b&pid_3c4d");
    EXPECT_EQ(name.substr(name.size() - 39), "#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  }
  EXPECT_NE(names[0][26], 'm');
  EXPECT_EQ(names[1].substr(25, 6), "&mi_00");
  EXPECT_EQ(names[2].substr(25, 6), "&mi_01");
  EXPECT_NE(names[1], names[2]);

  std::vector<devices::HidInterfaceInfo> present = sim->Enumerate();
  ASSERT_EQ(present.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(present[i].name, names[i]) << "plug order";
}

// Opening against other holders: another process, or a connection of ours.
TEST_F(SimSourceTest, ShareModes) {
  struct Case {
    devices::SimHolder other;
    int ours;  // 0 none, 1 shared, 2 exclusive
    bool shared;
    bool opens;
  };
  const Case cases[] = {
      {devices::SimHolder::Nobody, 0, false, true},
      {devices::SimHolder::Nobody, 0, true, true},
      {devices::SimHolder::SharedUse, 0, true, true},
      {devices::SimHolder::SharedUse, 0, false, false},
      {devices::SimHolder::ExclusiveUse, 0, true, false},
      {devices::SimHolder::Nobody, 1, true, true},
      {devices::SimHolder::Nobody, 1, false, false},
      {devices::SimHolder::Nobody, 2, true, false},
  };
  for (const Case& c : cases) {
    std::string name = NameOf(sim->Plug(Device()));
    sim->HoldByAnotherProcess(name, c.other);
    OpenError error = OpenError::None;
    auto ours = c.ours == 0 ? nullptr : sim->Open(name, c.ours == 1, &error);
    auto opened = sim->Open(name, c.shared, &error);
    EXPECT_EQ(opened != nullptr, c.opens) << name;
    EXPECT_EQ(error, c.opens ? OpenError::None : OpenError::SharingViolation) << name;
  }
  // The other process lets go of the fifth device.
  std::string name = NameOf(5);
  OpenError error = OpenError::None;
  sim->HoldByAnotherProcess(name, devices::SimHolder::Nobody);
  EXPECT_NE(sim->Open(name, false, &error), nullptr);
}

TEST_F(SimSourceTest, OpenErrors) {
  devices::SimDevice keyboard = Device();
  keyboard.interfaces[0].accessDenied = true;
  std::string name = NameOf(sim->Plug(keyboard));
  OpenError error = OpenError::None;
  EXPECT_EQ(sim->Open(name, true, &error), nullptr);
  EXPECT_EQ(error, OpenError::AccessDenied);
  EXPECT_EQ(sim->Open("\\\\?\\hid#nothing", true, &error), nullptr);
  EXPECT_EQ(error, OpenError::NotFound);
}

// Every open handle gets each report in its own queue, which keeps the newest
// reports when it overflows.
TEST_F(SimSourceTest, ReportQueues) {
  std::string name = NameOf(sim->Plug(Device()));
  OpenError error;
  auto a = sim->Open(name, true, &error);
  auto b = sim->Open(name, true, &error);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->SetInputBufferCount(1));
  EXPECT_FALSE(a->SetInputBufferCount(513));
  ASSERT_TRUE(a->SetInputBufferCount(2));
  for (std::uint8_t i = 1; i <= 3; ++i) sim->SendInputReport(name, {0x3F, i});
  EXPECT_EQ(Take(*a), (SimReport{0x3F, 2}));
  EXPECT_EQ(Take(*a), (SimReport{0x3F, 3}));
  EXPECT_FALSE(a->Readable());
  EXPECT_EQ(Take(*b), (SimReport{0x3F, 1}));

  std::uint8_t small[1];
  std::size_t got = 0;
  EXPECT_EQ(b->ReadReport(small, 1, &got), IoStatus::Done);
  EXPECT_EQ(got, 1u) << "a report is cut to the room given";
  EXPECT_TRUE(b->FlushInput());
  EXPECT_EQ(b->ReadReport(small, 1, &got), IoStatus::WouldBlock);
}

TEST_F(SimSourceTest, WaitEndsWhenAReportArrivesOrAtTheDeadline) {
  devices::SimDevice device = Device();
  device.interfaces[0].replyLatency = Millis(25);
  std::string name = NameOf(sim->Plug(device));
  OpenError error;
  auto connection = sim->Open(name, true, &error);
  EXPECT_FALSE(sim->Wait(*connection, false, devices::Now() + Millis(100)));
  EXPECT_EQ(Elapsed(), Millis(100));
  sim->SendInputReport(name, {0x3F, 0});
  EXPECT_TRUE(sim->Wait(*connection, false, devices::Now() + Millis(100)));
  EXPECT_EQ(Elapsed(), Millis(125));
  EXPECT_TRUE(sim->Wait(*connection, true, devices::Now() + Millis(100))) << "writable at once";
  EXPECT_EQ(Elapsed(), Millis(125));
}

TEST_F(SimSourceTest, Faults) {
  sim::RegisterCaptureKeyFirmware();
  auto plug = [&](devices::SimFaults faults) {
    devices::SimDevice device = Device();
    device.interfaces[0].firmware = "capture-key";
    device.interfaces[0].faults = faults;
    return NameOf(sim->Plug(device));
  };
  const SimReport get = {0x3F, 13, 'G', 'C', 'K', 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0xD7};
  OpenError error;

  auto silent = sim->Open(plug({.silent = true}), true, &error);
  EXPECT_EQ(silent->WriteReport(get.data(), get.size()), IoStatus::Done);
  EXPECT_FALSE(silent->Readable());

  auto garbled = sim->Open(plug({.garbled = true}), true, &error);
  garbled->WriteReport(get.data(), get.size());
  SimReport reply = Take(*garbled);
  EXPECT_EQ(reply[0], 0x3F);
  EXPECT_EQ(reply[1], static_cast<std::uint8_t>(~13));

  auto refusing = sim->Open(plug({.refuseWrites = true}), true, &error);
  EXPECT_EQ(refusing->WriteReport(get.data(), get.size()), IoStatus::WouldBlock);
  EXPECT_FALSE(sim->Wait(*refusing, true, devices::Now() + Millis(10)));

  std::string chattyName = plug({.foreignReportId = 0x05, .foreignReportInterval = Millis(7)});
  auto chatty = sim->Open(chattyName, true, &error);
  devices::SleepFor(Millis(21));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Take(*chatty)[0], 0x05);
  EXPECT_FALSE(chatty->Readable());
  sim->Unplug(4);
  devices::SleepFor(Millis(50));
  EXPECT_EQ(devices::NextDue(), devices::TimePoint::max()) << "the foreign reports stop with the device";
}

TEST_F(SimSourceTest, UnplugQueuesRemovalsAndConnectionsFindTheDeviceGone) {
  devices::SimDevice composite = Device();
  composite.interfaces = {devices::SimInterface{}, devices::SimInterface{}};
  composite.interfaces[1].number = 1;
  auto id = sim->Plug(composite);
  std::vector<std::string> names = sim->InterfaceNames(id);
  OpenError error;
  auto connection = sim->Open(names[0], true, &error);
  sim->SendInputReport(names[0], {0x3F, 0});

  sim->Unplug(id);
  std::vector<devices::DeviceEvent> events = sim->TakeEvents();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].kind, devices::DeviceEventKind::Arrival);
  EXPECT_EQ(events[1].name, names[1]);
  EXPECT_EQ(events[2].kind, devices::DeviceEventKind::Removal);
  EXPECT_EQ(events[2].name, names[0]);
  EXPECT_EQ(events[3].name, names[1]);
  EXPECT_TRUE(sim->TakeEvents().empty());

  std::uint8_t buffer[64];
  std::size_t got = 0;
  EXPECT_TRUE(connection->Readable());
  EXPECT_EQ(connection->ReadReport(buffer, sizeof buffer, &got), IoStatus::Gone);
  EXPECT_EQ(connection->WriteReport(buffer, 2), IoStatus::Gone);
  EXPECT_FALSE(connection->FlushInput());
  EXPECT_TRUE(sim->Enumerate().empty());
  EXPECT_EQ(sim->Open(names[0], true, &error), nullptr);
  EXPECT_EQ(error, OpenError::NotFound);
}

TEST_F(SimSourceTest, DescriptionFile) {
  sim::RegisterCaptureKeyFirmware();
  auto source = devices::CreateSimSourceFromFile(QUILLON_SOURCE_DIR "/res/sim/capture-key.xml");
  EXPECT_TRUE(source->TakeEvents().empty()) << "the devices were there from the start";
  std::vector<devices::HidInterfaceInfo> present = source->Enumerate();
  ASSERT_EQ(present.size(), 2u);
  EXPECT_EQ(present[1].name.substr(8, 23), "vid_1a2b&pid_3c4d&mi_01");
  EXPECT_EQ(present[1].serial, u"QK-0001");
  EXPECT_EQ(present[1].versionNumber, 0x0100);
  EXPECT_EQ(present[0].inputReportLength, 9);

  OpenError error;
  EXPECT_EQ(source->Open(present[0].name, true, &error), nullptr);
  EXPECT_EQ(error, OpenError::AccessDenied);
  auto key = source->Open(present[1].name, true, &error);
  ASSERT_NE(key, nullptr);
  const SimReport get = {0x3F, 13, 'G', 'C', 'K', 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xD6};
  key->WriteReport(get.data(), get.size());
  EXPECT_TRUE(source->Wait(*key, false, devices::Now() + Millis(100)));
  EXPECT_EQ(Elapsed(), Millis(8));
  SimReport reply = Take(*key);
  EXPECT_EQ(SimReport(reply.begin() + 2, reply.begin() + 15),
            (SimReport{'G', 'C', 'K', 0x01, 0x01, 0x0F, 0, 0, 0, 0, 0, 0, 0xE6}));

  EXPECT_TRUE(devices::CreateSimSourceFromFile("/nonexistent/devices.xml")->Enumerate().empty());
}

}  // namespace
