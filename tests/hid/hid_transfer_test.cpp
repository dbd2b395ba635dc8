// SPDX-License-Identifier: MIT
// Payload bytes in reports with id 0x3F: framing, waiting bytes, time-outs,
// flushing; and one exchange with the simulated capture key.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "hid/hid_device.h"
#include "platform/devices/device_log.h"
#include "platform/win/device_notice_pump.h"
#include "sim/capture_key_firmware.h"
#include "tests/hid/sim_fixture.h"

namespace {

using devices::Millis;
using devices::SimReport;
using Bytes = std::vector<BYTE>;

// A report with id 0x3F, count byte n and the given payload, zero-filled to 64 bytes.
SimReport Report(BYTE id, BYTE count, const Bytes& payload = {}) {
  SimReport report(64, 0);
  report[0] = id;
  report[1] = count;
  std::copy(payload.begin(), payload.end(), report.begin() + 2);
  return report;
}

Bytes Sequence(BYTE first, std::size_t length) {
  Bytes bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<BYTE>(first + i);
  return bytes;
}

class HidTransferTest : public HidRecordTest {
 protected:
  void SetUp() override {
    HidRecordTest::SetUp();
    name = PlugAndOpen(Device());
  }

  // The device sends a report `after` from now.
  void SendAfter(Millis after, SimReport report) {
    devices::Schedule(devices::Now() + after,
                      [this, report] { sim->SendInputReport(name, report); });
  }

  struct ReadResult {
    HidStatus status;
    Bytes bytes;
  };
  ReadResult Read(DWORD len) {
    Bytes out(len + 1, 0xEE);
    DWORD got = 12345;
    HidStatus status = HidDevice_Read(dev.get(), out.data(), len, &got);
    EXPECT_LE(got, len);
    EXPECT_EQ(out[len], 0xEE) << "nothing beyond len";
    out.resize(got);
    return {status, out};
  }

  std::string name;
};

// A write goes out in reports of at most 62 payload bytes.
TEST_F(HidTransferTest, WriteFraming) {
  struct Case {
    WORD len;
    std::vector<BYTE> counts;
  };
  for (const Case& c : {Case{13, {13}}, Case{62, {62}}, Case{63, {62, 1}}, Case{130, {62, 62, 6}}}) {
    std::size_t before = sim->OutputReports(name).size();
    Bytes data = Sequence(1, c.len);
    ASSERT_EQ(HidDevice_Write(dev.get(), data.data(), c.len), HID_OK);
    std::vector<SimReport> reports = sim->OutputReports(name);
    ASSERT_EQ(reports.size() - before, c.counts.size()) << c.len;
    std::size_t offset = 0;
    for (std::size_t r = 0; r < c.counts.size(); ++r) {
      const SimReport& report = reports[before + r];
      BYTE n = c.counts[r];
      ASSERT_EQ(report.size(), 64u);
      EXPECT_EQ(report[0], 0x3F);
      EXPECT_EQ(report[1], n);
      EXPECT_EQ(Bytes(report.begin() + 2, report.begin() + 2 + n),
                Bytes(data.begin() + offset, data.begin() + offset + n));
      EXPECT_EQ(Bytes(report.begin() + 2 + n, report.end()), Bytes(62 - n, 0));
      offset += n;
    }
  }
  EXPECT_EQ(Elapsed(), Millis(0));
}

TEST_F(HidTransferTest, WriteOfNothingOrOnAClosedRecord) {
  HidDevice_Close(dev.get());
  const BYTE frame[13] = {};
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 0), HID_OK);
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_ERR_NOT_OPEN);
  EXPECT_TRUE(sim->OutputReports(name).empty());
}

// A report that cannot hold its payload is not sent cut short.
TEST_F(HidTransferTest, WriteRefusesAReportTooShortForItsPayload) {
  const BYTE frame[13] = {1};
  dev->wOutputReportLength = 14;
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_ERR_IO);
  dev->wOutputReportLength = 15;
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_OK);
  dev->wOutputReportLength = 257;
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_ERR_IO);
  ASSERT_EQ(sim->OutputReports(name).size(), 1u);
  EXPECT_EQ(sim->OutputReports(name)[0].size(), 15u);
}

TEST_F(HidTransferTest, WriteWaitsForTheDeviceWithinTheTimeout) {
  devices::SimDevice slow = Device(u"slow");
  slow.interfaces[0].writeTime = Millis(30);
  HidDevice_Close(dev.get());
  name = PlugAndOpen(slow);
  Bytes data = Sequence(0, 63);
  EXPECT_EQ(HidDevice_Write(dev.get(), data.data(), 63), HID_OK);
  EXPECT_EQ(Elapsed(), Millis(30)) << "the second report waits for the first";
  EXPECT_EQ(sim->OutputReports(name).size(), 2u);

  // The device is busy with the last report until 60 ms: a time-out of 20 ms
  // passes first.
  dev->dwWriteTimeout = 20;
  start = devices::Now();
  EXPECT_EQ(HidDevice_Write(dev.get(), data.data(), 63), HID_ERR_TIMEOUT);
  EXPECT_EQ(Elapsed(), Millis(20));
  EXPECT_EQ(sim->OutputReports(name).size(), 2u);
}

TEST_F(HidTransferTest, WriteToADeviceThatTakesNothingTimesOutAndIsCancelled) {
  devices::SimDevice stuck = Device(u"stuck");
  stuck.interfaces[0].faults.refuseWrites = true;
  HidDevice_Close(dev.get());
  name = PlugAndOpen(stuck);
  Bytes data = Sequence(0, 70);
  EXPECT_EQ(HidDevice_Write(dev.get(), data.data(), 70), HID_ERR_TIMEOUT);
  EXPECT_EQ(Elapsed(), Millis(50)) << "the first report fails; the second is not tried";
  EXPECT_EQ(dev->ovWrite.Internal, static_cast<ULONG_PTR>(0xC0000120)) << "cancelled";
}

TEST_F(HidTransferTest, ReadKeepsWhatTheCallerDidNotAskFor) {
  sim->SendInputReport(name, Report(0x3F, 14, Sequence(1, 14)));
  sim->SendInputReport(name, Report(0x3F, 2, {0xA1, 0xA2}));
  ReadResult first = Read(13);
  EXPECT_EQ(first.status, HID_OK);
  EXPECT_EQ(first.bytes, Sequence(1, 13));
  EXPECT_EQ(dev->wBufferedBytes, 1);

  ReadResult second = Read(1);
  EXPECT_EQ(second.status, HID_OK);
  EXPECT_EQ(second.bytes, Bytes{14});
  EXPECT_EQ(Read(2).bytes, (Bytes{0xA1, 0xA2})) << "the device's next report was not touched";
  EXPECT_EQ(Elapsed(), Millis(0));
}

TEST_F(HidTransferTest, ReadJoinsReportsAndSkipsOthers) {
  SendAfter(Millis(10), Report(0x01, 5, Sequence(0x50, 5)));  // another report id: dropped
  SendAfter(Millis(20), Report(0x3F, 0));                     // no payload: the read goes on
  SendAfter(Millis(30), Report(0x3F, 3, {1, 2, 3}));
  SendAfter(Millis(40), Report(0x3F, 3, {4, 5, 6}));
  ReadResult r = Read(5);
  EXPECT_EQ(r.status, HID_OK);
  EXPECT_EQ(r.bytes, (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(Elapsed(), Millis(40));
  EXPECT_EQ(dev->wBufferedBytes, 1);
  EXPECT_EQ(dev->inputBuffer[0], 6);
}

// What a read delivers and how long it takes, by what the device sends.
TEST_F(HidTransferTest, ReadTimeouts) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, SimReport>> sent;  // after ms, report
    WORD waiting;                                 // waiting bytes before the read
    DWORD len;
    HidStatus status;
    DWORD got;
    int elapsedMs;
  };
  const Case cases[] = {
      {"silent device", {}, 0, 13, HID_ERR_TIMEOUT, 0, 1000},
      {"short answer", {{200, Report(0x3F, 13, Sequence(1, 13))}}, 0, 14, HID_OK, 13, 1200},
      {"waiting bytes do not count", {}, 4, 13, HID_ERR_TIMEOUT, 4, 1000},
      {"each dropped report gets a fresh time-out",
       {{900, Report(0x02, 1)}, {1800, Report(0x3F, 2, {7, 8})}}, 0, 2, HID_OK, 2, 1800},
      {"late report", {{1001, Report(0x3F, 2, {7, 8})}}, 0, 2, HID_ERR_TIMEOUT, 0, 1000},
  };
  for (const Case& c : cases) {
    HidDevice_FlushQueue(dev.get());
    for (WORD i = 0; i < c.waiting; ++i) dev->inputBuffer[i] = static_cast<BYTE>(0x40 + i);
    dev->wBufferedBytes = c.waiting;
    for (const auto& [after, report] : c.sent) SendAfter(Millis(after), report);
    start = devices::Now();
    ReadResult r = Read(c.len);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.bytes.size(), c.got) << c.what;
    EXPECT_EQ(Elapsed(), Millis(c.elapsedMs)) << c.what;
    devices::SleepFor(Millis(5000));  // let late reports pass
  }
}

TEST_F(HidTransferTest, ReadOnAClosedRecordServesWaitingBytesOnly) {
  HidDevice_Close(dev.get());
  for (BYTE i = 0; i < 5; ++i) dev->inputBuffer[i] = static_cast<BYTE>(i + 1);
  dev->wBufferedBytes = 5;
  ReadResult r = Read(3);
  EXPECT_EQ(r.status, HID_OK);
  EXPECT_EQ(r.bytes, (Bytes{1, 2, 3}));
  EXPECT_EQ(dev->wBufferedBytes, 2);
  EXPECT_EQ(dev->inputBuffer[0], 4);

  r = Read(3);
  EXPECT_EQ(r.status, HID_ERR_NOT_OPEN);
  EXPECT_EQ(r.bytes, (Bytes{4, 5}));
  EXPECT_EQ(Read(0).status, HID_OK) << "a read of 0 bytes";
}

// A count byte that claims more than the report holds delivers only what the
// report holds.
TEST_F(HidTransferTest, CountByteIsBoundByTheReport) {
  devices::SimDevice small = Device(u"small");
  small.interfaces[0].inputReportLength = 16;
  HidDevice_Close(dev.get());
  name = PlugAndOpen(small);
  SimReport report(16, 0x77);
  report[0] = 0x3F;
  report[1] = 200;
  sim->SendInputReport(name, report);
  ReadResult r = Read(100);
  EXPECT_EQ(r.status, HID_OK);
  EXPECT_EQ(r.bytes, Bytes(14, 0x77));
  EXPECT_EQ(Elapsed(), Millis(1000)) << "then waited for more, in vain";
}

// One node carries every report of the interface: a reply comes behind any
// number of reports of another id, each dropped with a fresh time-out. A
// device that never stops sending them holds a read at most twice the read
// time-out past its start or the last report that brought payload.
TEST_F(HidTransferTest, ReportsOfAnotherIdEveryMillisecond) {
  devices::SimDevice chatty = Device(u"chatty");
  chatty.interfaces[0].faults.foreignReportId = 0x01;
  chatty.interfaces[0].faults.foreignReportInterval = Millis(1);
  HidDevice_Close(dev.get());
  name = PlugAndOpen(chatty);
  struct Case {
    const char* what;
    std::vector<std::pair<int, SimReport>> sent;  // after ms, report
    HidStatus status;
    DWORD got;
    int elapsedMs;
  };
  const Case cases[] = {
      {"reply behind 100 others", {{100, Report(0x3F, 13, Sequence(1, 13))}}, HID_OK, 13, 100},
      {"reply at the end of the time-out", {{1000, Report(0x3F, 13, Sequence(1, 13))}}, HID_OK, 13, 1000},
      {"reply after the time-out, with others in between",
       {{1700, Report(0x3F, 13, Sequence(1, 13))}}, HID_OK, 13, 1700},
      {"no reply", {}, HID_ERR_TIMEOUT, 0, 2000},
      {"reply beyond the bound", {{2001, Report(0x3F, 13, Sequence(1, 13))}}, HID_ERR_TIMEOUT, 0, 2000},
      {"part of the reply, then only others", {{5, Report(0x3F, 2, {1, 2})}}, HID_OK, 2, 2005},
      {"the bound counts from the last payload",
       {{1500, Report(0x3F, 2, {1, 2})}, {3000, Report(0x3F, 11, Sequence(3, 11))}}, HID_OK, 13, 3000},
  };
  for (const Case& c : cases) {
    HidDevice_FlushQueue(dev.get());
    start = devices::Now();
    for (const auto& [after, report] : c.sent) SendAfter(Millis(after), report);
    ReadResult r = Read(13);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.bytes.size(), c.got) << c.what;
    EXPECT_EQ(Elapsed(), Millis(c.elapsedMs)) << c.what;
    devices::SleepFor(Millis(5000));  // let late replies pass
  }
}

// A device that goes away fails the exchange at once, never as a success or
// after the time-out.
TEST_F(HidTransferTest, DeviceGoneMidExchangeIsAnIoError) {
  devices::SimDevice stuck = Device(u"stuck");
  stuck.interfaces[0].faults.refuseWrites = true;
  HidDevice_Close(dev.get());
  name = PlugAndOpen(stuck);
  const BYTE frame[13] = {};
  devices::Schedule(devices::Now() + Millis(20), [this] { sim->Unplug(2); });
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_ERR_IO);
  EXPECT_EQ(Elapsed(), Millis(20));
  HidDevice_Close(dev.get());

  name = PlugAndOpen(Device(u"second"));
  start = devices::Now();
  devices::Schedule(devices::Now() + Millis(300), [this] { sim->Unplug(3); });
  ReadResult r = Read(13);
  EXPECT_EQ(r.status, HID_ERR_IO);
  EXPECT_EQ(Elapsed(), Millis(300));
  EXPECT_EQ(HidDevice_Write(dev.get(), frame, 13), HID_ERR_IO);
  EXPECT_EQ(Read(1).status, HID_ERR_IO);
}

TEST_F(HidTransferTest, Flush) {
  sim->SendInputReport(name, Report(0x3F, 3, {1, 2, 3}));
  dev->wBufferedBytes = 2;
  EXPECT_EQ(HidDevice_FlushQueue(dev.get()), HID_OK);
  EXPECT_EQ(dev->wBufferedBytes, 0);
  EXPECT_EQ(Read(1).status, HID_ERR_TIMEOUT) << "the queued report is gone too";

  sim->Unplug(1);
  dev->wBufferedBytes = 2;
  EXPECT_EQ(HidDevice_FlushQueue(dev.get()), HID_ERR_OTHER);
  EXPECT_EQ(dev->wBufferedBytes, 0);

  HidDevice_Close(dev.get());
  dev->wBufferedBytes = 2;
  EXPECT_EQ(HidDevice_FlushQueue(dev.get()), HID_ERR_SYSTEM) << "an invalid handle";
  EXPECT_EQ(dev->wBufferedBytes, 0);
}

class CaptureKeyExchangeTest : public HidRecordTest {
 protected:
  void SetUp() override {
    HidRecordTest::SetUp();
    sim::RegisterCaptureKeyFirmware();
  }
};

TEST_F(CaptureKeyExchangeTest, KeyGetFrameOfATwoStepDevice) {
  devices::SimDevice key = Device(u"QK1");
  key.interfaces[0].firmware = "capture-key";
  key.interfaces[0].settings = link_cases::kTwoStepKeySettings;
  key.interfaces[0].replyLatency = Millis(8);
  std::string name = PlugAndOpen(key);

  const Bytes get(std::begin(link_cases::kKeyGetFrame), std::end(link_cases::kKeyGetFrame));
  ASSERT_EQ(HidDevice_Write(dev.get(), get.data(), 13), HID_OK);
  BYTE reply[13] = {};
  DWORD got = 0;
  ASSERT_EQ(HidDevice_Read(dev.get(), reply, 13, &got), HID_OK);
  EXPECT_EQ(got, 13u);
  EXPECT_EQ(Bytes(reply, reply + 13), Bytes(std::begin(link_cases::kKeyGetReply), std::end(link_cases::kKeyGetReply)));
  EXPECT_EQ(Elapsed(), Millis(8));

  std::vector<SimReport> written = sim->OutputReports(name);
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(written[0][0], 0x3F);
  EXPECT_EQ(written[0][1], 0x0D);
  EXPECT_EQ(Bytes(written[0].begin() + 2, written[0].begin() + 15), get);
  auto* firmware = dynamic_cast<sim::CaptureKeyFirmware*>(sim->Firmware(name));
  ASSERT_NE(firmware, nullptr);
  EXPECT_EQ(firmware->ReceivedFrames(), std::vector<Bytes>{get});
}

TEST_F(CaptureKeyExchangeTest, TheDeviceTraceShowsOpensReportsAndNotices) {
  devices::SimDevice key = Device(u"QK1");
  key.interfaces[0].firmware = "capture-key";
  key.interfaces[0].settings = link_cases::kTwoStepKeySettings;
  const Bytes get(std::begin(link_cases::kKeyGetFrame), std::end(link_cases::kKeyGetFrame));
  auto exchange = [&] {
    ::testing::internal::CaptureStderr();
    std::string name = PlugAndOpen(key);
    EXPECT_EQ(HidDevice_Write(dev.get(), get.data(), 13), HID_OK);
    BYTE reply[13] = {};
    DWORD got = 0;
    EXPECT_EQ(HidDevice_Read(dev.get(), reply, 13, &got), HID_OK);
    win::DeliverDeviceNotices();
    HidDevice_Close(dev.get());
    return std::pair{name, ::testing::internal::GetCapturedStderr()};
  };

  EXPECT_EQ(exchange().second, "") << "off unless asked for";
  key.serial = u"QK2";  // a second device, which the second exchange opens
  devices::EnableTrace(true);
  auto [name, trace] = exchange();
  devices::EnableTrace(false);
  EXPECT_NE(trace.find("hid: open " + name + " (exclusive): input 64, output 64 bytes\n"), std::string::npos)
      << trace;
  EXPECT_NE(trace.find("hid: wrote 3f 0d 47 43 4b 01 00 00 00 00 00 00 00 00 d6 00"), std::string::npos);
  EXPECT_NE(trace.find("hid: read 3f 0d 47 43 4b 01 01 0f 00 00 00 00 00 00 e6 00"), std::string::npos);
  EXPECT_NE(trace.find("hid: arrival " + name + "\n"), std::string::npos);
}

}  // namespace
