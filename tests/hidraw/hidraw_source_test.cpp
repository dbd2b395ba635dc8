// SPDX-License-Identifier: MIT
// The hidraw source against mock USB HID devices (umockdev): what enumeration
// shows, opening with share modes, report I/O, unplugging, and the arrival and
// removal notices.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "platform/devices/hidraw/hidraw_source.h"
#include "tests/hidraw/hidraw_testbed.h"
#include "tests/hidraw/holder.h"

namespace {

using devices::DeviceEvent;
using devices::DeviceEventKind;
using devices::HidConnection;
using devices::HidInterfaceInfo;
using devices::IoStatus;
using devices::Millis;
using devices::Now;
using devices::OpenError;
using hidraw_test::Report;
using hidraw_test::UsbDevice;

// Long enough never to be reached when things work; waits end as soon as
// what they wait for happens.
constexpr Millis kPatience{5000};

constexpr char kGuid[] = "#{4d1e55b2-f16f-11cf-88cb-001111000030}";

class HidrawSourceTest : public ::testing::Test {
 protected:
  std::unique_ptr<HidConnection> Open(const std::string& name, bool share, OpenError* error = nullptr) {
    OpenError ignored;
    return source->Open(name, share, error ? error : &ignored);
  }

  std::string OnlyName() {
    std::vector<HidInterfaceInfo> list = source->Enumerate();
    EXPECT_EQ(list.size(), 1u);
    return list.empty() ? std::string() : list[0].name;
  }

  // Collects notices until `count` have come.
  std::vector<DeviceEvent> AwaitEvents(std::size_t count) {
    std::vector<DeviceEvent> events;
    const devices::TimePoint deadline = Now() + kPatience;
    while (events.size() < count && Now() < deadline) {
      pollfd p{source->EventFd(), POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(kPatience.count()));
      for (DeviceEvent& event : source->TakeEvents()) events.push_back(std::move(event));
    }
    return events;
  }

  hidraw_test::Testbed bed;  // before the source: the source looks into it
  std::unique_ptr<devices::DeviceSource> source = devices::CreateHidrawSource();
};

// A get frame of the two-step variant, sent as one report with id 0x3F.
Report GetFrameReport() {
  const std::uint8_t frame[13] = {'G', 'C', 'K', 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x10};
  Report report(64, 0);
  report[0] = 0x3F;
  report[1] = sizeof frame;
  std::copy(std::begin(frame), std::end(frame), report.begin() + 2);
  return report;
}

Report InputReport(std::uint8_t id, std::uint8_t marker) {
  Report report(64, 0);
  report[0] = id;
  report[1] = 1;
  report[2] = marker;
  return report;
}

TEST_F(HidrawSourceTest, CompositeDeviceWithoutSerialShowsOneInterfaceNamePerInterface) {
  bed.Plug({.interfaces = 2});

  std::vector<HidInterfaceInfo> list = source->Enumerate();
  ASSERT_EQ(list.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const HidInterfaceInfo& info = list[i];
    const std::string& name = info.name;
    EXPECT_EQ(name.substr(0, 8), "\\\\?\\hid#");
    EXPECT_EQ(name.substr(8, 17), "vid_1a2b&pid_3c4d");
    EXPECT_EQ(name.substr(25, 7), "&mi_0" + std::to_string(i) + "#");
    EXPECT_TRUE(name.ends_with(kGuid));
    EXPECT_EQ(std::count(name.begin(), name.end(), '#'), 3) << name;
    EXPECT_EQ(name, [&] {
      std::string lower = name;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return lower;
    }());
    EXPECT_EQ(info.vendorId, 0x1A2B);
    EXPECT_EQ(info.productId, 0x3C4D);
    EXPECT_EQ(info.versionNumber, 0x0100);
    EXPECT_EQ(info.serialState, devices::SerialState::Present);
    EXPECT_EQ(info.serial, u"");
  }
  EXPECT_NE(list[0].name, list[1].name);

  bed.Plug({.serial = "LATER"});
  std::vector<HidInterfaceInfo> again = source->Enumerate();
  ASSERT_EQ(again.size(), 3u);
  EXPECT_EQ(again[0].name, list[0].name) << "names stay while plugged";
  EXPECT_EQ(again[1].name, list[1].name);
}

TEST_F(HidrawSourceTest, ListsDevicesInPlugOrderWithTheirSerials) {
  bed.Plug({.serial = "A1"});
  bed.Plug({.vendorId = 0x046D, .productId = 0xC52B, .serial = "OTHER"});
  bed.Plug({.serial = "B2"});

  std::vector<HidInterfaceInfo> list = source->Enumerate();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].serial, u"A1");
  EXPECT_EQ(list[1].name.substr(8, 17), "vid_046d&pid_c52b");
  EXPECT_EQ(list[2].serial, u"B2");
  for (const HidInterfaceInfo& info : list) EXPECT_EQ(info.name.find("&mi_"), std::string::npos) << info.name;
}

// The kernel keeps at most 63 bytes of the serial in HID_UNIQ; Windows gives
// the whole USB serial string.
TEST_F(HidrawSourceTest, SerialsComeWholeAndAsUtf16) {
  const std::string longAscii(100, 'S');
  std::string longTwoByte;  // 80 bytes: the 63-byte cut splits a character
  for (int i = 0; i < 40; ++i) longTwoByte += "\xC3\x9F";  // U+00DF
  struct Case {
    std::string serial;
    std::u16string expected;
  } cases[] = {
      {"0123456789", u"0123456789"},
      {longAscii, std::u16string(100, u'S')},
      {"\xC5\xA0" "erial-\xE2\x82\xAC-\xF0\x9D\x84\x9E", u"\u0160erial-\u20AC-\U0001D11E"},
      {longTwoByte, std::u16string(40, u'\u00DF')},
  };
  for (const Case& c : cases) bed.Plug({.serial = c.serial});

  std::vector<HidInterfaceInfo> list = source->Enumerate();
  ASSERT_EQ(list.size(), std::size(cases));
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].serial, cases[i].expected) << "case " << i;
}

TEST_F(HidrawSourceTest, ReportLengthsComeFromTheReportDescriptor) {
  bed.Plug({.descriptor = hidraw_test::VendorDescriptor(0x3F, 63, 63)});
  bed.Plug({.descriptor = hidraw_test::VendorDescriptor(0x3F, 13, 0)});

  std::vector<HidInterfaceInfo> list = source->Enumerate();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].inputReportLength, 64);
  EXPECT_EQ(list[0].outputReportLength, 64);
  EXPECT_EQ(list[1].inputReportLength, 14);
  EXPECT_EQ(list[1].outputReportLength, 0);
}

TEST_F(HidrawSourceTest, RoundTripOfAFrameAnsweredByTheDevice) {
  const int device = bed.Plug({});
  Report reply = GetFrameReport();
  reply[6] = 0x2C;  // the stored key
  bed.End(device).Answer([reply](const Report&) { return std::vector<Report>{reply}; });
  auto connection = Open(OnlyName(), true);
  ASSERT_TRUE(connection);
  EXPECT_TRUE(source->Wait(*connection, true, Now() + kPatience));

  // The kernel takes the report on a thread of the connection's; the caller
  // learns how it went by asking again with the same report.
  const Report request = GetFrameReport();
  ASSERT_EQ(connection->WriteReport(request.data(), request.size()), IoStatus::WouldBlock);
  ASSERT_TRUE(source->Wait(*connection, true, Now() + kPatience));
  ASSERT_EQ(connection->WriteReport(request.data(), request.size()), IoStatus::Done);
  ASSERT_TRUE(source->Wait(*connection, false, Now() + kPatience));
  Report got(64);
  std::size_t length = 0;
  ASSERT_EQ(connection->ReadReport(got.data(), got.size(), &length), IoStatus::Done);

  EXPECT_EQ(length, 64u);
  EXPECT_EQ(got, reply);
  EXPECT_EQ(bed.End(device).Received(), std::vector<Report>{request});
}

TEST_F(HidrawSourceTest, ReadTimesOutWhileTheDeviceIsSilent) {
  bed.Plug({});
  auto connection = Open(OnlyName(), true);
  ASSERT_TRUE(connection);

  const devices::TimePoint start = Now();
  EXPECT_FALSE(source->Wait(*connection, false, start + Millis(50)));
  EXPECT_GE(Now() - start, Millis(50));
  std::uint8_t buffer[64];
  std::size_t got = 1;
  EXPECT_EQ(connection->ReadReport(buffer, sizeof buffer, &got), IoStatus::WouldBlock);
  EXPECT_EQ(got, 0u);
}

TEST_F(HidrawSourceTest, QueuedReportsComeOneAtATimeAndFlushDropsTheRest) {
  const int device = bed.Plug({});
  auto connection = Open(OnlyName(), true);
  ASSERT_TRUE(connection);
  Report burst;  // one write, so that all three arrive together
  for (std::uint8_t marker : {1, 2, 3}) {
    Report report = InputReport(0x3F, marker);
    burst.insert(burst.end(), report.begin(), report.end());
  }
  bed.End(device).Send(burst);

  ASSERT_TRUE(source->Wait(*connection, false, Now() + kPatience));
  Report got(64);
  std::size_t length = 0;
  ASSERT_EQ(connection->ReadReport(got.data(), got.size(), &length), IoStatus::Done);
  EXPECT_EQ(got, InputReport(0x3F, 1));
  EXPECT_TRUE(connection->FlushInput());
  EXPECT_FALSE(connection->Readable());
}

TEST_F(HidrawSourceTest, ReportsWithoutIdsGetTheZeroIdByteInFront) {
  const int device = bed.Plug({.descriptor = hidraw_test::VendorDescriptor(0, 8, 8)});
  auto connection = Open(OnlyName(), true);
  ASSERT_TRUE(connection);
  EXPECT_EQ(connection->Info().inputReportLength, 9);
  bed.End(device).Send({1, 2, 3, 4, 5, 6, 7, 8});

  ASSERT_TRUE(source->Wait(*connection, false, Now() + kPatience));
  Report got(9);
  std::size_t length = 0;
  ASSERT_EQ(connection->ReadReport(got.data(), got.size(), &length), IoStatus::Done);
  EXPECT_EQ(length, 9u);
  EXPECT_EQ(got, (Report{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(HidrawSourceTest, UnplugWhileAReadWaitsEndsTheWaitAndEveryLaterCallSaysGone) {
  const int device = bed.Plug({});
  const std::string name = OnlyName();
  auto connection = Open(name, true);
  ASSERT_TRUE(connection);

  const pid_t reader = ::gettid();
  bool unpluggedWhileWaiting = false;
  std::thread unplug([&] {
    unpluggedWhileWaiting = hidraw_test::AwaitBlockedInPoll(reader, Now() + kPatience);
    bed.End(device).HangUp();
  });
  const bool woke = source->Wait(*connection, false, Now() + 2 * kPatience);
  unplug.join();
  EXPECT_TRUE(unpluggedWhileWaiting);
  ASSERT_TRUE(woke);

  std::uint8_t buffer[64];
  std::size_t got = 0;
  EXPECT_EQ(connection->ReadReport(buffer, sizeof buffer, &got), IoStatus::Gone);
  const Report request = GetFrameReport();
  EXPECT_EQ(connection->WriteReport(request.data(), request.size()), IoStatus::Gone);
  EXPECT_EQ(connection->ReadReport(buffer, sizeof buffer, &got), IoStatus::Gone);
  EXPECT_TRUE(connection->Readable());
  EXPECT_FALSE(connection->FlushInput());

  bed.Unplug(device);
  OpenError error = OpenError::None;
  EXPECT_FALSE(Open(name, true, &error));
  EXPECT_EQ(error, OpenError::NotFound);
}

TEST_F(HidrawSourceTest, UnknownInterfaceIsNotFound) {
  bed.Plug({});
  OpenError error = OpenError::None;
  EXPECT_FALSE(Open("\\\\?\\hid#vid_1a2b&pid_3c4d#none#{4d1e55b2-f16f-11cf-88cb-001111000030}", true, &error));
  EXPECT_EQ(error, OpenError::NotFound);
}

// Like Windows handles, two opens in one process meet each other's share mode.
TEST_F(HidrawSourceTest, ShareModesHoldBetweenConnectionsOfOneProcess) {
  bed.Plug({});
  const std::string name = OnlyName();
  auto first = Open(name, false);
  ASSERT_TRUE(first);
  OpenError error = OpenError::None;
  EXPECT_FALSE(Open(name, true, &error));
  EXPECT_EQ(error, OpenError::SharingViolation);

  first.reset();
  EXPECT_TRUE(Open(name, false));
}

TEST_F(HidrawSourceTest, AnotherProcessHoldingTheNodeEnforcesShareModes) {
  bed.Plug({});
  const std::string name = OnlyName();
  struct Case {
    bool holderShares;
    bool weShare;
    OpenError expected;
  } cases[] = {
      {false, true, OpenError::SharingViolation},
      {false, false, OpenError::SharingViolation},
      {true, false, OpenError::SharingViolation},
      {true, true, OpenError::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "holder shares " << c.holderShares << ", we share " << c.weShare);
    hidraw_test::Holder holder(name, c.holderShares);
    ASSERT_EQ(holder.Answer(), "held");
    OpenError error = OpenError::Other;
    auto connection = Open(name, c.weShare, &error);
    EXPECT_EQ(error, c.expected);
    EXPECT_EQ(connection != nullptr, c.expected == OpenError::None);
  }
  EXPECT_TRUE(Open(name, false)) << "free again once the holder has ended";
}

TEST_F(HidrawSourceTest, ArrivalAndRemovalNoticesCarryTheInterfaceNames) {
  ASSERT_GE(source->EventFd(), 0);
  const int device = bed.Plug({.interfaces = 2});

  std::vector<DeviceEvent> arrivals = AwaitEvents(2);
  std::vector<HidInterfaceInfo> list = source->Enumerate();
  ASSERT_EQ(arrivals.size(), 2u);
  ASSERT_EQ(list.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(arrivals[i].kind, DeviceEventKind::Arrival);
    EXPECT_EQ(arrivals[i].name, list[i].name);
  }

  bed.Unplug(device);
  std::vector<DeviceEvent> removals = AwaitEvents(2);
  ASSERT_EQ(removals.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(removals[i].kind, DeviceEventKind::Removal);
    EXPECT_EQ(removals[i].name, list[i].name);
  }
  EXPECT_TRUE(source->Enumerate().empty());
}

// Enumeration looks at udev's news before it trusts its last scan; the notices
// it saw wait for the message loop, and the loop's descriptor says so.
TEST_F(HidrawSourceTest, EnumerationSeesAnArrivalBeforeTheNoticeIsTaken) {
  EXPECT_TRUE(source->Enumerate().empty());
  bed.Plug({.serial = "NEW"});
  pollfd p{source->EventFd(), POLLIN, 0};
  ASSERT_EQ(::poll(&p, 1, static_cast<int>(kPatience.count())), 1);

  std::vector<HidInterfaceInfo> list = source->Enumerate();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].serial, u"NEW");
  EXPECT_EQ(::poll(&p, 1, 0), 1) << "the notice still waits";
  std::vector<DeviceEvent> events = source->TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, list[0].name);
  EXPECT_EQ(::poll(&p, 1, 0), 0);
}

TEST_F(HidrawSourceTest, InaccessibleNodeIsListedButAccessIsDenied) {
  const int device = bed.Plug({});
  // The node goes away with the testbed, its mode with it.
  ASSERT_EQ(::chmod(bed.NodeFile(device).c_str(), 0), 0);
  const std::string name = OnlyName();

  hidraw_test::WithoutPermissionOverride asUser;
  if (!asUser.active()) GTEST_SKIP() << "cannot drop the permission override";
  OpenError error = OpenError::None;
  EXPECT_FALSE(Open(name, true, &error));
  EXPECT_EQ(error, OpenError::AccessDenied);
}

}  // namespace

namespace {

// A keyboard (report id 1) and the device's own reports (id 0x3F, 7 bytes
// each way) on one node, as composite receivers carry them.
std::vector<std::uint8_t> KeyboardAndVendorDescriptor() {
  std::vector<std::uint8_t> d = hidraw_test::BootKeyboardDescriptor(0x01);
  std::vector<std::uint8_t> vendor = hidraw_test::VendorDescriptor(0x3F, 7, 7);
  d.insert(d.end(), vendor.begin(), vendor.end());
  return d;
}

TEST_F(HidrawSourceTest, NodesOfTheSystemsCollectionsAreRefusedOthersKeepTheirOwnReports) {
  bed.Plug({.descriptor = hidraw_test::BootKeyboardDescriptor()});
  const int shared = bed.Plug({.productId = 0x3C4E, .descriptor = KeyboardAndVendorDescriptor()});
  std::vector<HidInterfaceInfo> list = source->Enumerate();
  ASSERT_EQ(list.size(), 2u);

  // Listed with the lengths Windows gives the keyboard, but not to be opened.
  EXPECT_EQ(list[0].inputReportLength, 9);
  EXPECT_EQ(list[0].outputReportLength, 2);
  for (bool share : {true, false}) {
    OpenError error = OpenError::None;
    EXPECT_FALSE(Open(list[0].name, share, &error));
    EXPECT_EQ(error, OpenError::AccessDenied);
  }

  // The vendor collection's lengths, not the keyboard's longer input report.
  EXPECT_EQ(list[1].inputReportLength, 8);
  EXPECT_EQ(list[1].outputReportLength, 8);
  auto connection = Open(list[1].name, true);
  ASSERT_TRUE(connection);
  bed.End(shared).Send(Report{0x01, 0, 0, 0x04, 0, 0, 0, 0, 0});  // a key press
  bed.End(shared).Send(Report{0x3F, 1, 0xAA, 0, 0, 0, 0, 0});
  ASSERT_TRUE(source->Wait(*connection, false, Now() + kPatience));
  // The mock node is a byte stream, where the kernel's keeps reports apart:
  // room for the longer report keeps them apart here too.
  Report got(9);
  std::size_t length = 0;
  ASSERT_EQ(connection->ReadReport(got.data(), got.size(), &length), IoStatus::Done);
  got.resize(length);
  EXPECT_EQ(got, (Report{0x3F, 1, 0xAA, 0, 0, 0, 0, 0})) << "the key press never reaches the program";
}

TEST_F(HidrawSourceTest, AWriteTheDeviceDoesNotTakeHoldsNoOne) {
  const int device = bed.Plug({});
  const std::string name = OnlyName();
  auto connection = Open(name, false);
  ASSERT_TRUE(connection);
  bed.End(device).HoldWrites();

  const Report request = GetFrameReport();
  ASSERT_EQ(connection->WriteReport(request.data(), request.size()), IoStatus::WouldBlock);
  const devices::TimePoint start = Now();
  EXPECT_FALSE(source->Wait(*connection, true, start + Millis(50)));
  EXPECT_GE(Now() - start, Millis(50));
  EXPECT_LT(Now() - start, kPatience);
  EXPECT_EQ(connection->WriteReport(request.data(), request.size()), IoStatus::WouldBlock) << "still in the kernel";
  const devices::TimePoint deadline = Now() + kPatience;
  while (!bed.End(device).WriteWaiting() && Now() < deadline) std::this_thread::yield();
  EXPECT_TRUE(bed.End(device).WriteWaiting());

  // Closing does not wait for the kernel, and lets go of the interface at once.
  connection->CancelWrite();
  connection.reset();
  OpenError error = OpenError::None;
  auto again = Open(name, false, &error);
  EXPECT_TRUE(again) << static_cast<int>(error);

  // The node has one report in the kernel at a time: the new connection's
  // waits while the abandoned one is there.
  ASSERT_TRUE(again);
  Report next = GetFrameReport();
  next[2] = 'S';
  EXPECT_EQ(again->WriteReport(next.data(), next.size()), IoStatus::WouldBlock);
  EXPECT_FALSE(source->Wait(*again, true, Now() + Millis(50)));
  EXPECT_EQ(again->WriteReport(next.data(), next.size()), IoStatus::WouldBlock);

  // The abandoned report reaches the device once it takes it; the next one follows.
  bed.End(device).ReleaseWrites();
  IoStatus status = IoStatus::WouldBlock;
  const devices::TimePoint patience = Now() + kPatience;
  while (status == IoStatus::WouldBlock && source->Wait(*again, true, patience)) {
    status = again->WriteReport(next.data(), next.size());
  }
  EXPECT_EQ(status, IoStatus::Done);
  EXPECT_EQ(bed.End(device).Received(), (std::vector<Report>{request, next}));
}

}  // namespace
