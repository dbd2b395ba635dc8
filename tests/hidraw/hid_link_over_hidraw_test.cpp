// SPDX-License-Identifier: MIT
// The HID device link over the hidraw source, against mock USB HID devices
// (umockdev): the census, the opening rules, one exchange with the capture
// key, a read time-out, unplugging during a read, and the device notices, as
// tests/hid has them on simulated devices.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "hid/hid_device.h"
#include "platform/devices/device_log.h"
#include "platform/devices/empty_source.h"
#include "platform/devices/hidraw/hidraw_source.h"
#include "platform/devices/sim_firmware.h"
#include "platform/win/device_notice_pump.h"
#include "sim/capture_key_firmware.h"
#include "tests/hid/hid_link_cases.h"
#include "tests/hidraw/hidraw_testbed.h"
#include "tests/hidraw/holder.h"

namespace {

using devices::Millis;
using devices::Now;
using hidraw_test::Report;
using Bytes = std::vector<BYTE>;

// Long enough never to be reached when things work; waits end as soon as
// what they wait for happens.
constexpr Millis kPatience{5000};

// The tool's record, with time-outs that a loaded machine never reaches: the
// kernel and umockdev run in real time here, and a write now goes to the
// kernel from a thread of its own. The time-outs themselves are tested on
// their own, below and on the virtual clock.
std::unique_ptr<HidDevice> RecordWithPatience() {
  std::unique_ptr<HidDevice> dev = link_cases::NewToolRecord();
  dev->dwReadTimeout = static_cast<DWORD>(kPatience.count());
  dev->dwWriteTimeout = static_cast<DWORD>(kPatience.count());
  return dev;
}

class HidrawLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { devices::InstallSource(devices::CreateHidrawSource()); }
  void TearDown() override {
    devices::InstallSource(std::make_unique<devices::EmptySource>());
    devices::SetAccessProblemHandler(nullptr);
  }

  // Plugs the device in while no source listens and starts a new source, as
  // for a program started with its devices attached. umockdev announces every
  // node of a device at once and aborts when a listener's queue is full, which
  // happens at about net.unix.max_dgram_qlen (10 by default) announcements.
  int Plug(const hidraw_test::UsbDevice& device) {
    devices::InstallSource(std::make_unique<devices::EmptySource>());
    int plugged = bed.Plug(device);
    devices::InstallSource(devices::CreateHidrawSource());
    return plugged;
  }
  int PlugCase(const link_cases::Plugged& plugged) {
    return Plug(hidraw_test::UsbDevice{.serial = plugged.serial, .interfaces = plugged.interfaces});
  }

  // The names of the interfaces of kVid/kPid, in enumeration order.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (DWORD index = 0; index < HID_MAX_INTERFACES; ++index) {
      char path[HID_PATH_SIZE];
      if (HidFindDevicePath(kVid, kPid, index, path) == HID_OK) names.push_back(path);
    }
    return names;
  }

  hidraw_test::Testbed bed;  // outlives the sources, which look into it
};

class HidrawRecordTest : public HidrawLinkTest {
 protected:
  void TearDown() override {
    if (dev->bOpened) HidDevice_Close(dev.get());
    HidrawLinkTest::TearDown();
  }

  // Opens the device with this serial number as the only one of its kind.
  HidStatus Open(const char* serial) { return HidDevice_Open(dev.get(), kVid, kPid, 0, serial, 1, 1); }

  struct ReadResult {
    HidStatus status;
    Bytes bytes;
  };
  ReadResult Read(DWORD len) {
    Bytes out(len);
    DWORD got = 12345;
    HidStatus status = HidDevice_Read(dev.get(), out.data(), len, &got);
    EXPECT_LE(got, len);
    out.resize(std::min(got, len));
    return {status, out};
  }

  std::unique_ptr<HidDevice> dev = RecordWithPatience();
};

class HidrawCensusTest : public HidrawLinkTest,
                         public ::testing::WithParamInterface<link_cases::CensusCase> {};

TEST_P(HidrawCensusTest, CountsDevicesAndStoresSerials) {
  for (const link_cases::Plugged& p : GetParam().devices) PlugCase(p);
  link_cases::ExpectCensus(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, HidrawCensusTest, ::testing::ValuesIn(link_cases::kCensusCases),
                         link_cases::CaseName<link_cases::CensusCase>);

TEST_F(HidrawLinkTest, CensusPassesOverAnInterfaceHeldByAnotherProcess) {
  Plug({.serial = "H"});
  Plug({.serial = "A"});
  hidraw_test::Holder holder(Names().at(0), false);
  ASSERT_EQ(holder.Answer(), "held");
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
  EXPECT_EQ(HidCollectSerials(kVid, kPid, table), 1);
  EXPECT_STREQ(table[0].szSerial, "A");
  // Every interface it opened was closed again.
  DWORD lastError = 0;
  HANDLE again = HidOpenDevicePath(Names().at(1).c_str(), kVid, kPid, &lastError, 1);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

TEST_F(HidrawLinkTest, PlainCountIncludesHeldInterfaces) {
  for (int i = 0; i < 5; ++i) Plug({});
  Plug({.productId = kPid + 1});
  hidraw_test::Holder holder(Names().at(1), false);
  ASSERT_EQ(holder.Answer(), "held");
  EXPECT_EQ(HidCountDevices(kVid, kPid, 0), 0u);
  EXPECT_EQ(HidCountDevices(kVid, kPid, 1), 5u);
  EXPECT_EQ(HidCountDevices(kVid, kPid, 2), 2u);
}

// hidraw has no serial query that fails: every serial number comes from sysfs,
// so the cases that need one stay with the simulated devices.
std::vector<link_cases::SerialCase> SerialCasesWithoutFailingQueries() {
  std::vector<link_cases::SerialCase> cases;
  for (const link_cases::SerialCase& c : link_cases::kSerialCases) {
    if (std::find(c.serials.begin(), c.serials.end(), link_cases::kFailingSerial) == c.serials.end()) {
      cases.push_back(c);
    }
  }
  return cases;
}

class HidrawOpenSerialTest : public HidrawRecordTest,
                             public ::testing::WithParamInterface<link_cases::SerialCase> {};

TEST_P(HidrawOpenSerialTest, OpensTheFittingInterface) {
  for (const std::string& serial : GetParam().serials) Plug({.serial = serial});
  link_cases::ExpectOpened(dev.get(), GetParam(), Names());
}

INSTANTIATE_TEST_SUITE_P(Cases, HidrawOpenSerialTest, ::testing::ValuesIn(SerialCasesWithoutFailingQueries()),
                         link_cases::CaseName<link_cases::SerialCase>);

TEST_F(HidrawLinkTest, OpenDevicePathShareModesAgainstAnotherProcess) {
  for (const link_cases::ShareModeCase& c : link_cases::kShareModeCases) {
    Plug({});
    const std::string name = Names().back();
    std::unique_ptr<hidraw_test::Holder> holder;
    if (c.holder != devices::SimHolder::Nobody) {
      holder = std::make_unique<hidraw_test::Holder>(name, c.holder == devices::SimHolder::SharedUse);
      ASSERT_EQ(holder->Answer(), "held");
    }
    link_cases::ExpectShareMode(c, name);
  }
}

// The device count decides whether the first attempt shares; the capabilities
// come from the report descriptor, the version from the USB device.
TEST_F(HidrawRecordTest, OpensTakesCapabilitiesAndCloses) {
  struct Case {
    int deviceCount;
    bool othersMayShare;
  };
  Plug({.bcdDevice = 0x0207, .serial = "SN1", .descriptor = hidraw_test::VendorDescriptor(0x3F, 64, 16)});
  const std::string name = Names().at(0);
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid + 1, 0, "SN1", 1, 1), HID_ERR_NO_DEVICE);
  EXPECT_EQ(dev->hDevice, nullptr) << "a failed open leaves the record as it was";
  for (Case c : {Case{1, false}, Case{2, true}}) {
    SCOPED_TRACE(c.deviceCount);
    ASSERT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 0, "SN1", c.deviceCount, c.deviceCount), HID_OK);
    EXPECT_EQ(dev->wInputReportLength, 65);
    EXPECT_EQ(dev->wOutputReportLength, 17);
    WORD version = 0;
    EXPECT_EQ(HidDevice_GetVersionNumber(dev.get(), &version), HID_OK);
    EXPECT_EQ(version, 0x0207);
    DWORD lastError = 0;
    HANDLE other = HidOpenDevicePath(name.c_str(), kVid, kPid, &lastError, 0);
    EXPECT_EQ(other != INVALID_HANDLE_VALUE, c.othersMayShare);
    EXPECT_EQ(lastError, static_cast<DWORD>(c.othersMayShare ? ERROR_SUCCESS : ERROR_SHARING_VIOLATION));
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    ASSERT_EQ(HidDevice_Close(dev.get()), HID_OK);
    EXPECT_EQ(dev->hDevice, INVALID_HANDLE_VALUE);
  }
  DWORD lastError = 0;
  HANDLE free = HidOpenDevicePath(name.c_str(), kVid, kPid, &lastError, 1);
  EXPECT_NE(free, INVALID_HANDLE_VALUE) << "the device handle is closed";
  CloseHandle(free);
}

TEST_F(HidrawRecordTest, SecondOpenIsBusyAndTheFirstConnectionKeepsWorking) {
  const int first = Plug({});
  Plug({});
  ASSERT_EQ(Open(""), HID_OK);
  HANDLE handle = dev->hDevice;
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 0, "", 2, 2), HID_ERR_BUSY);
  EXPECT_EQ(dev->hDevice, handle);

  const BYTE payload[3] = {1, 2, 3};
  EXPECT_EQ(HidDevice_Write(dev.get(), payload, 3), HID_OK);
  std::vector<Report> received = bed.End(first).Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0][4], 3);
}

TEST_F(HidrawRecordTest, HeldFirstCandidateIsBusyEvenIfALaterOneFits) {
  Plug({});
  Plug({});
  hidraw_test::Holder holder(Names().at(0), false);
  ASSERT_EQ(holder.Answer(), "held");
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 0, "", 2, 2), HID_ERR_BUSY);
  EXPECT_EQ(dev->bOpened, 0);
  // With wantedIndex 1 the held one takes position 0 and the next one is opened.
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 1, "", 2, 2), HID_OK);
}

TEST_F(HidrawRecordTest, ZeroReportLengthKeepsTheEarlierDevicesValue) {
  Plug({.serial = "AA"});
  Plug({.serial = "BB", .descriptor = hidraw_test::VendorDescriptor(0x3F, 8, 0)});
  ASSERT_EQ(Open("AA"), HID_OK);
  ASSERT_EQ(dev->wOutputReportLength, 64);
  HidDevice_Close(dev.get());
  ASSERT_EQ(Open("BB"), HID_OK);
  EXPECT_EQ(dev->wOutputReportLength, 64);
  EXPECT_EQ(dev->wInputReportLength, 9);
}

// The capture key's firmware model behind a node: each report written to the
// node goes to the firmware, and what it sends comes back as input reports.
class FirmwareHost final : public devices::SimFirmwareHost {
 public:
  void SendInputReport(devices::SimReport report) override { sent.push_back(std::move(report)); }
  std::uint16_t InputReportLength() const override { return 64; }
  std::vector<Report> sent;
};

TEST_F(HidrawRecordTest, KeyGetFrameOfATwoStepDevice) {
  sim::RegisterCaptureKeyFirmware();
  std::shared_ptr<devices::SimFirmware> firmware =
      devices::CreateSimFirmware("capture-key", link_cases::kTwoStepKeySettings);
  ASSERT_NE(firmware, nullptr);
  const int device = Plug({.serial = "QK1"});
  bed.End(device).Answer([firmware](const Report& report) {
    FirmwareHost host;
    firmware->OnOutputReport(report, host);
    return host.sent;
  });
  ASSERT_EQ(Open("QK1"), HID_OK);

  const Bytes get(std::begin(link_cases::kKeyGetFrame), std::end(link_cases::kKeyGetFrame));
  ASSERT_EQ(HidDevice_Write(dev.get(), get.data(), 13), HID_OK);
  ReadResult reply = Read(13);
  EXPECT_EQ(reply.status, HID_OK);
  EXPECT_EQ(reply.bytes, Bytes(std::begin(link_cases::kKeyGetReply), std::end(link_cases::kKeyGetReply)));

  std::vector<Report> written = bed.End(device).Received();
  ASSERT_EQ(written.size(), 1u);
  ASSERT_EQ(written[0].size(), 64u);
  EXPECT_EQ(written[0][0], 0x3F);
  EXPECT_EQ(written[0][1], 0x0D);
  EXPECT_EQ(Bytes(written[0].begin() + 2, written[0].begin() + 15), get);
  EXPECT_EQ(Bytes(written[0].begin() + 15, written[0].end()), Bytes(49, 0));
}

std::vector<std::uint8_t> DescriptorOf(link_cases::InterfaceKind kind) {
  switch (kind) {
    case link_cases::InterfaceKind::Keyboard: return hidraw_test::BootKeyboardDescriptor();
    case link_cases::InterfaceKind::Mouse: return hidraw_test::BootMouseDescriptor();
    case link_cases::InterfaceKind::Vendor: break;
  }
  return hidraw_test::VendorDescriptor(0x3F, 63, 63);
}

class HidrawCompositeTest : public HidrawLinkTest, public ::testing::WithParamInterface<link_cases::CompositeCase> {};

// What the simulated capture key gives (tests/hid), the same device on hidraw
// gives too: the system's interfaces are known from their report descriptors.
TEST_P(HidrawCompositeTest, TheToolGetsTheVendorInterfaceAndTheSystemKeepsTheRest) {
  sim::RegisterCaptureKeyFirmware();
  std::shared_ptr<devices::SimFirmware> firmware =
      devices::CreateSimFirmware("capture-key", link_cases::kTwoStepKeySettings);
  ASSERT_NE(firmware, nullptr);
  hidraw_test::UsbDevice usb{.serial = GetParam().serial};
  for (link_cases::InterfaceKind kind : GetParam().interfaces) usb.interfaceDescriptors.push_back(DescriptorOf(kind));
  const int device = Plug(usb);
  for (std::size_t i = 0; i < GetParam().interfaces.size(); ++i) {
    if (GetParam().interfaces[i] != link_cases::InterfaceKind::Vendor) continue;
    bed.End(device, static_cast<int>(i)).Answer([firmware](const Report& report) {
      FirmwareHost host;
      firmware->OnOutputReport(report, host);
      return host.sent;
    });
  }
  link_cases::ExpectCompositeServed(GetParam(), Names(), [&](std::size_t i) {
    return bed.End(device, static_cast<int>(i)).Received().size();
  }, RecordWithPatience());
}

INSTANTIATE_TEST_SUITE_P(Cases, HidrawCompositeTest, ::testing::ValuesIn(link_cases::kCompositeCases),
                         link_cases::CaseName<link_cases::CompositeCase>);

// The kernel's write returns only when the device takes the report, or after
// seconds; the record's write time-out holds all the same, and neither the
// close nor the next connection waits for the report left in the kernel.
TEST_F(HidrawRecordTest, AWriteTheDeviceDoesNotTakeEndsAtTheWriteTimeOut) {
  const int device = Plug({});
  ASSERT_EQ(Open(""), HID_OK);
  dev->dwWriteTimeout = 50;  // the main dialog's
  bed.End(device).HoldWrites();

  const BYTE first[13] = {'G', 'C', 'K', 1};
  devices::TimePoint start = Now();
  EXPECT_EQ(HidDevice_Write(dev.get(), first, sizeof first), HID_ERR_TIMEOUT);
  EXPECT_GE(Now() - start, Millis(50));
  EXPECT_LT(Now() - start, kPatience);

  start = Now();
  EXPECT_EQ(HidDevice_Close(dev.get()), HID_OK);
  ASSERT_EQ(Open(""), HID_OK) << "the interface is free again";
  EXPECT_LT(Now() - start, kPatience);

  // Once the device takes reports again, the left one arrives first, then the next.
  bed.End(device).ReleaseWrites();
  dev->dwWriteTimeout = static_cast<DWORD>(kPatience.count());
  const BYTE second[13] = {'S', 'C', 'K', 1};
  EXPECT_EQ(HidDevice_Write(dev.get(), second, sizeof second), HID_OK);
  std::vector<Report> received = bed.End(device).Received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0][2], 'G');
  EXPECT_EQ(received[1][2], 'S');
}

// A listed device whose own interface this user may not open looks like no
// device at all; the layer says why, once while it stays plugged in.
TEST_F(HidrawLinkTest, ARefusedAccessIsToldOncePerPlugIn) {
  std::vector<devices::AccessProblem> told;
  devices::SetAccessProblemHandler([&](const devices::AccessProblem& problem) { told.push_back(problem); });
  const hidraw_test::UsbDevice usb{
      .serial = "QK1",
      .interfaceDescriptors = {hidraw_test::BootKeyboardDescriptor(), hidraw_test::VendorDescriptor()}};
  std::vector<std::string> names;
  for (int plugIn = 0; plugIn < 2; ++plugIn) {
    SCOPED_TRACE(plugIn);
    if (plugIn > 0) bed.Unplug(0);
    const int device = bed.Plug(usb);  // announced to the listening source
    ASSERT_EQ(::chmod(bed.NodeFile(device, 1).c_str(), 0), 0);
    names = Names();
    ASSERT_EQ(names.size(), 2u);

    hidraw_test::WithoutPermissionOverride asUser;
    if (!asUser.active()) GTEST_SKIP() << "cannot drop the permission override";
    // umockdev's preload library keeps a slot for every refused open of a
    // node (about 50 a process), so this test refuses only a few.
    for (int census = 0; census < 2; ++census) {
      HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
      EXPECT_EQ(HidCollectSerials(kVid, kPid, table), 0);
    }

    ASSERT_EQ(told.size(), static_cast<std::size_t>(plugIn + 1)) << "the keyboard's refusal is the system's";
    EXPECT_EQ(told.back().interfaceName, names[1]);
    EXPECT_TRUE(bed.NodeFile(device, 1).ends_with(told.back().node)) << told.back().node;
    EXPECT_EQ(told.back().error, EACCES);
  }
}

TEST_F(HidrawRecordTest, ReadOfASilentDeviceTimesOut) {
  Plug({});
  ASSERT_EQ(Open(""), HID_OK);
  dev->dwReadTimeout = 30;
  const devices::TimePoint start = Now();
  ReadResult r = Read(13);
  EXPECT_EQ(r.status, HID_ERR_TIMEOUT);
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_GE(Now() - start, Millis(30));
}

TEST_F(HidrawRecordTest, UnplugDuringAReadIsAnIoError) {
  const int device = Plug({});
  ASSERT_EQ(Open(""), HID_OK);
  dev->dwReadTimeout = static_cast<DWORD>(2 * kPatience.count());

  const pid_t reader = ::gettid();
  bool unpluggedWhileWaiting = false;
  std::thread unplug([&] {
    unpluggedWhileWaiting = hidraw_test::AwaitBlockedInPoll(reader, Now() + kPatience);
    bed.Unplug(device);
  });
  const devices::TimePoint start = Now();
  ReadResult r = Read(13);
  unplug.join();
  EXPECT_TRUE(unpluggedWhileWaiting);
  EXPECT_EQ(r.status, HID_ERR_IO);
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_LT(Now() - start, 2 * kPatience) << "not after the time-out";

  const BYTE frame[13] = {};
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_ERR_IO);
  EXPECT_EQ(Read(1).status, HID_ERR_IO);
}

// A keyboard (report id 1) and the device's own reports (id 0x3F) on one
// node, as composite receivers carry them. Both are 9 bytes long with their
// id: the mock node is a byte stream, which reports of one length keep apart.
std::vector<std::uint8_t> KeyboardAndVendorDescriptor() {
  std::vector<std::uint8_t> d = hidraw_test::BootKeyboardDescriptor(0x01);
  std::vector<std::uint8_t> vendor = hidraw_test::VendorDescriptor(0x3F, 8, 8);
  d.insert(d.end(), vendor.begin(), vendor.end());
  return d;
}

// The keyboard's report with every byte 1: where the flood outruns the mock
// node's buffer, the node may cut a report, and a read then starts within
// one; it still reads as the keyboard's, as a real node's whole reports do.
const Report kKeyboardReport(9, 0x01);

// A device that sends its keyboard's reports from a thread of its own, as
// fast as the node takes them, for at most `most`. With a reply, it sends
// nothing until `replyAfter`, then `ahead` keyboard reports and the reply,
// and nothing more: in writes of whole reports that the mock node passes on
// whole (up to 64 reports, and all of them less than the node's buffer), so
// that the reply stays whole.
class Flood {
 public:
  struct Plan {
    Millis most;
    Report reply{};
    Millis replyAfter{0};
    int ahead = 0;
  };

  Flood(hidraw_test::DeviceEnd& end, Plan plan) : end_(end), plan_(std::move(plan)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~Flood() { Stop(nullptr); }

  // Returns once the first write has gone to the node.
  void AwaitStarted() const {
    const devices::TimePoint deadline = Now() + kPatience;
    while (writes_.load() == 0 && Now() < deadline) std::this_thread::yield();
  }
  bool Running() const { return !done_.load(); }

  // Ends the flood; a thread blocked on a full node gets room from `dev`.
  void Stop(HidDevice* dev) {
    stop_.store(true);
    while (dev != nullptr && !done_.load()) HidDevice_FlushQueue(dev);
    if (thread_.joinable()) thread_.join();
  }

 private:
  static Report Keys(int count) {
    Report keys;
    for (int i = 0; i < count; ++i) keys.insert(keys.end(), kKeyboardReport.begin(), kKeyboardReport.end());
    return keys;
  }

  void Run() {
    const devices::TimePoint start = Now();
    const Report batch = Keys(64);
    bool replied = false;
    while (!stop_.load() && Now() - start < plan_.most) {
      if (plan_.reply.empty()) {
        end_.Send(batch);
      } else if (!replied && Now() - start >= plan_.replyAfter) {
        for (int left = plan_.ahead; left > 0; left -= 64) end_.Send(Keys(std::min(left, 64)));
        end_.Send(plan_.reply);
        replied = true;
      } else {
        std::this_thread::sleep_for(Millis(1));
        continue;
      }
      writes_.fetch_add(1);
    }
    done_.store(true);
  }

  hidraw_test::DeviceEnd& end_;
  const Plan plan_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> done_{false};
  std::atomic<int> writes_{0};
  std::thread thread_;
};

// Records when the thread passes through the clock's blocker, where the
// display keeps the windows alive during a wait.
class BlockerPasses {
 public:
  BlockerPasses() {
    devices::SetBlocker([this](devices::TimePoint until, devices::WaitFd fd) {
      const devices::TimePoint entered = Now();
      bool ready = devices::PollOrSleepUntil(until, fd);
      passes_.push_back({entered, Now()});
      return ready;
    });
  }
  ~BlockerPasses() { devices::SetBlocker(nullptr); }

  std::size_t Count() const { return passes_.size(); }
  // The longest stretch between `from` and `to` spent outside the blocker.
  devices::Clock::duration LongestGap(devices::TimePoint from, devices::TimePoint to) const {
    devices::Clock::duration longest{0};
    devices::TimePoint left = from;
    for (const Pass& pass : passes_) {
      longest = std::max(longest, pass.entered - left);
      left = pass.left;
    }
    return std::max(longest, to - left);
  }

 private:
  struct Pass {
    devices::TimePoint entered;
    devices::TimePoint left;
  };
  std::vector<Pass> passes_;
};

// A node that carries a keyboard besides the device's own reports gets the
// keyboard's reports too, which the program never sees. However fast they
// come, the read ends at its time-out (as on Windows, where they never reach
// the device's handle), takes a reply that comes within it, and the display
// runs all the while. Real time: the figures have a loaded machine's margins.
TEST_F(HidrawRecordTest, AFloodOfTheKeyboardsReportsHoldsNeitherTheReadNorTheDisplay) {
  const DWORD kTimeout = 500;
  const Millis timeout{kTimeout};
  const Report reply = {0x3F, 3, 'A', 'B', 'C', 0, 0, 0, 0};
  struct Case {
    const char* name;
    Flood::Plan plan;
    HidStatus status;
    Bytes bytes;
    Millis atLeast;
  } cases[] = {
      {"nothing for the reader", {.most = 10 * timeout}, HID_ERR_TIMEOUT, {}, timeout},
      {"a reply within the time-out",
       {.most = 10 * timeout, .reply = reply, .replyAfter = timeout / 4, .ahead = 192},
       HID_OK,
       {'A', 'B', 'C'},
       Millis(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int device = Plug({.descriptor = KeyboardAndVendorDescriptor()});
    ASSERT_EQ(Open(""), HID_OK);
    ASSERT_EQ(dev->wInputReportLength, 9);
    dev->dwReadTimeout = kTimeout;

    Flood flood(bed.End(device), c.plan);
    if (c.plan.reply.empty()) flood.AwaitStarted();
    devices::TimePoint start;
    devices::TimePoint end;
    ReadResult r;
    std::size_t passes = 0;
    devices::Clock::duration longestGap{};
    {
      BlockerPasses blocker;
      start = Now();
      r = Read(3);
      end = Now();
      passes = blocker.Count();
      longestGap = blocker.LongestGap(start, end);
    }
    const bool floodedThroughout = flood.Running();
    flood.Stop(dev.get());

    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.bytes, c.bytes);
    EXPECT_GE(end - start, c.atLeast);
    EXPECT_LT(end - start, 3 * timeout) << "the read's bound is twice its time-out";
    EXPECT_TRUE(floodedThroughout);
    EXPECT_GT(passes, 1u) << "the display hardly ran";
    // Up to 64 reports are read between two passes, and a read of the mock
    // node costs far more than a real node's.
    EXPECT_LT(longestGap, timeout) << "the display stood still";
    HidDevice_Close(dev.get());
    bed.Unplug(device);
  }
}

// The threads and descriptors of this process.
struct ProcessCensus {
  std::size_t threads = 0;
  std::size_t descriptors = 0;
  bool operator==(const ProcessCensus&) const = default;
  // Neither more threads nor more descriptors than `bound`. A thread of an
  // earlier test (a flooding device's, a write's that the kernel had kept)
  // may end at any time during a test, so a census is held to a bound, not
  // to an equality.
  bool Within(const ProcessCensus& bound) const {
    return threads <= bound.threads && descriptors <= bound.descriptors;
  }

  static ProcessCensus Take() {
    auto count = [](const char* folder) {
      std::size_t n = 0;
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
      return n;
    };
    return {count("/proc/self/task"), count("/proc/self/fd")};
  }
};

std::ostream& operator<<(std::ostream& out, const ProcessCensus& c) {
  return out << c.threads << " threads, " << c.descriptors << " descriptors";
}

// Waits until the census comes within `bound`; whether it did.
::testing::AssertionResult AwaitCensusWithin(const ProcessCensus& bound) {
  const devices::TimePoint deadline = Now() + kPatience;
  ProcessCensus now = ProcessCensus::Take();
  while (!now.Within(bound) && Now() < deadline) {
    std::this_thread::sleep_for(Millis(5));
    now = ProcessCensus::Take();
  }
  if (now.Within(bound)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << now << ", more than " << bound;
}

// A device that takes no output reports: the report the tool gives up on
// stays in the kernel until the kernel's own time-out, with the thread that
// writes it and the connection's descriptors. However often the tool reopens
// the device, it leaves one such report per node: a later write waits its
// time-out while that one is still there. Unplugging ends it, and frees all.
TEST_F(HidrawRecordTest, OneReportPerNodeStaysInTheKernelHoweverOftenTheDeviceIsReopened) {
  const int device = Plug({});
  const ProcessCensus idle = ProcessCensus::Take();
  const BYTE first[13] = {'G', 'C', 'K', 1};
  const BYTE later[13] = {'S', 'C', 'K', 1};
  auto writeAndClose = [&](const BYTE* frame) {
    ASSERT_EQ(Open(""), HID_OK);
    dev->dwWriteTimeout = 50;
    devices::TimePoint start = Now();
    EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_ERR_TIMEOUT);
    EXPECT_GE(Now() - start, Millis(50));
    EXPECT_LT(Now() - start, kPatience);
    start = Now();
    EXPECT_EQ(HidDevice_Close(dev.get()), HID_OK);
    EXPECT_LT(Now() - start, kPatience) << "closing does not wait for the kernel";
  };

  bed.End(device).HoldWrites();
  writeAndClose(first);
  const devices::TimePoint deadline = Now() + kPatience;
  while (!bed.End(device).WriteWaiting() && Now() < deadline) std::this_thread::yield();
  ASSERT_TRUE(bed.End(device).WriteWaiting());
  const ProcessCensus held = ProcessCensus::Take();
  for (int reopen = 1; reopen <= 8; ++reopen) {
    SCOPED_TRACE(reopen);
    writeAndClose(later);
  }
  EXPECT_TRUE(AwaitCensusWithin(held));

  // The first report reaches the device once it takes reports again; the
  // later ones never went to the kernel.
  bed.End(device).ReleaseWrites();
  EXPECT_TRUE(AwaitCensusWithin(idle));
  std::vector<Report> received = bed.End(device).Received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0][2], 'G');

  bed.End(device).HoldWrites();
  writeAndClose(first);
  writeAndClose(later);
  bed.Unplug(device);
  EXPECT_TRUE(AwaitCensusWithin(idle));
}

// Runs the message loop's part for device notices until `count` have come.
void AwaitNotices(std::size_t count) {
  const devices::TimePoint deadline = Now() + kPatience;
  while (link_cases::notices.size() < count && Now() < deadline) {
    pollfd p{win::DeviceNoticeFd(), POLLIN, 0};
    ::poll(&p, 1, static_cast<int>(kPatience.count()));
    win::DeliverDeviceNotices();
  }
}

TEST_F(HidrawLinkTest, ArrivalAndRemovalReachTheRegisteredWindow) {
  ASSERT_GE(win::DeviceNoticeFd(), 0);
  link_cases::StartRecordingNotices();
  HWND window = link_cases::NewRecordingWindow();
  HWND bystander = link_cases::NewRecordingWindow();
  HDEVNOTIFY handle = nullptr;
  ASSERT_EQ(HidRegisterNotification(window, &handle), HID_OK);

  const int device = bed.Plug({.interfaces = 2});  // announced to the listening source
  AwaitNotices(2);
  const std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 2u);
  ASSERT_EQ(link_cases::notices.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(link_cases::notices[i].window, window);
    EXPECT_EQ(link_cases::notices[i].code, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
    EXPECT_EQ(link_cases::notices[i].name, names[i]);
  }

  link_cases::notices.clear();
  bed.Unplug(device);
  AwaitNotices(2);
  ASSERT_EQ(link_cases::notices.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(link_cases::notices[i].window, window);
    EXPECT_EQ(link_cases::notices[i].code, static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ(link_cases::notices[i].name, names[i]);
  }

  EXPECT_EQ(HidUnregisterNotification(&handle), HID_OK);
  DestroyWindow(window);
  DestroyWindow(bystander);
}

}  // namespace
