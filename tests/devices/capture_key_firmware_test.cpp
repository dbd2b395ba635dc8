// SPDX-License-Identifier: MIT
// The capture key's firmware: its answers to set and get frames of both
// variants, and what it ignores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/capture_key_firmware.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using sim::CaptureKeyFirmware;

// Collects what the firmware sends.
class Host : public devices::SimFirmwareHost {
 public:
  explicit Host(std::uint16_t inputLength = 64) : inputLength_(inputLength) {}
  void SendInputReport(devices::SimReport report) override { sent.push_back(std::move(report)); }
  std::uint16_t InputReportLength() const override { return inputLength_; }
  std::vector<devices::SimReport> sent;

 private:
  std::uint16_t inputLength_;
};

Bytes WithChecksum(Bytes frame) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum = static_cast<std::uint8_t>(sum + frame[i]);
  frame.back() = sum;
  return frame;
}

devices::SimReport ReportOf(const Bytes& frame) {
  devices::SimReport report(64, 0);
  report[0] = 0x3F;
  report[1] = static_cast<std::uint8_t>(frame.size());
  std::copy(frame.begin(), frame.end(), report.begin() + 2);
  return report;
}

// The frame that a report carries.
Bytes FrameOf(const devices::SimReport& report) {
  return Bytes(report.begin() + 2, report.begin() + 2 + report[1]);
}

std::unique_ptr<CaptureKeyFirmware> Firmware(const devices::SimFirmwareSettings& settings) {
  auto firmware = CaptureKeyFirmware::FromSettings(settings);
  return std::unique_ptr<CaptureKeyFirmware>(static_cast<CaptureKeyFirmware*>(firmware.release()));
}

const Bytes kTwoStepKeyGet = {'G', 'C', 'K', 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xD6};
const Bytes kThreeStepKeyGet = {'G', 'C', 'K', 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xD5};
const Bytes kTwoStepDelayGet = {'G', 'C', 'K', 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0xD7};

struct Case {
  const char* what;
  devices::SimFirmwareSettings settings;
  Bytes frame;
  std::vector<Bytes> answers;
};

TEST(CaptureKeyFirmware, Answers) {
  const Case cases[] = {
      {"two-step key get",
       {{"variant", "two-step"}, {"key", "04 06 00 00 04 0f 00 00"}},
       kTwoStepKeyGet,
       {WithChecksum({'G', 'C', 'K', 0x01, 0x04, 0x06, 0, 0, 0x04, 0x0F, 0, 0, 0})}},
      {"three-step key get",
       {{"variant", "three-step"}, {"key", "00 2c 00 04 0a 00 00 2c 00"}},
       kThreeStepKeyGet,
       {WithChecksum({'G', 'C', 'K', 0x00, 0x00, 0x2C, 0x00, 0x04, 0x0A, 0x00, 0x00, 0x2C, 0x00, 0})}},
      {"delay get", {{"delay", "5000"}}, kTwoStepDelayGet,
       {WithChecksum({'G', 'C', 'K', 0x02, 0x13, 0x88, 0, 0, 0, 0, 0, 0, 0})}},
      {"other variant left unanswered", {{"variant", "two-step"}}, kThreeStepKeyGet, {}},
      {"other variant answered with zeros", {{"variant", "two-step"}, {"other-variant", "zero"}},
       kThreeStepKeyGet, {Bytes(14, 0)}},
      {"three-step device and the two-step probe", {{"variant", "three-step"}}, kTwoStepKeyGet, {}},
      {"wrong checksum", {}, {'G', 'C', 'K', 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xD7}, {}},
      {"key item of the other variant", {{"variant", "two-step"}},
       WithChecksum({'G', 'C', 'K', 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {}},
      {"short answer", {{"reply-bytes", "5"}}, kTwoStepDelayGet, {{'G', 'C', 'K', 0x02, 0x03}}},
  };
  for (const Case& c : cases) {
    auto firmware = Firmware(c.settings);
    ASSERT_NE(firmware, nullptr) << c.what;
    Host host;
    firmware->OnOutputReport(ReportOf(c.frame), host);
    ASSERT_EQ(host.sent.size(), c.answers.size()) << c.what;
    for (std::size_t i = 0; i < c.answers.size(); ++i) {
      EXPECT_EQ(host.sent[i].size(), 64u) << c.what;
      EXPECT_EQ(host.sent[i][0], 0x3F) << c.what;
      EXPECT_EQ(FrameOf(host.sent[i]), c.answers[i]) << c.what;
    }
    EXPECT_EQ(firmware->ReceivedFrames(), std::vector<Bytes>{c.frame}) << c.what;
  }
}

TEST(CaptureKeyFirmware, SetStoresAndAcknowledges) {
  auto firmware = Firmware({{"variant", "two-step"}});
  Host host;
  const Bytes setKey = {0x53, 0x43, 0x4B, 0x01, 0x01, 0x0F, 0, 0, 0, 0, 0, 0, 0xF2};  // Ctrl+L
  const Bytes setDelay = {0x53, 0x43, 0x4B, 0x02, 0x03, 0xE8, 0, 0, 0, 0, 0, 0, 0xCE};  // 1000 ms
  firmware->OnOutputReport(ReportOf(setKey), host);
  firmware->OnOutputReport(ReportOf(setDelay), host);
  firmware->OnOutputReport(ReportOf(kTwoStepKeyGet), host);
  ASSERT_EQ(host.sent.size(), 3u);
  EXPECT_EQ(FrameOf(host.sent[0]), setKey) << "the acknowledgement echoes the frame";
  EXPECT_EQ(FrameOf(host.sent[1]), setDelay);
  EXPECT_EQ(FrameOf(host.sent[2]), (Bytes{'G', 'C', 'K', 0x01, 0x01, 0x0F, 0, 0, 0, 0, 0, 0, 0xE6}));
  EXPECT_EQ(firmware->StoredDelay(), 1000);
  EXPECT_EQ(firmware->StoredKey(), (Bytes{0x01, 0x0F, 0, 0, 0, 0, 0, 0}));
}

TEST(CaptureKeyFirmware, AnswersFitTheInputReport) {
  auto firmware = Firmware({});
  Host host(8);
  firmware->OnOutputReport(ReportOf(kTwoStepKeyGet), host);
  ASSERT_EQ(host.sent.size(), 1u);
  EXPECT_EQ(host.sent[0].size(), 8u);
  EXPECT_EQ(host.sent[0][1], 13) << "the count still says what the frame had";
}

TEST(CaptureKeyFirmware, RejectsInvalidSettings) {
  for (const devices::SimFirmwareSettings& bad :
       std::vector<devices::SimFirmwareSettings>{{{"variant", "four-step"}},
                                                 {{"key", "zz"}},
                                                 {{"key", "00 00 00 00 00 00 00 00 00 00"}},
                                                 {{"delay", "70000"}},
                                                 {{"colour", "red"}}}) {
    EXPECT_EQ(CaptureKeyFirmware::FromSettings(bad), nullptr) << bad.begin()->first;
  }
  std::vector<std::string> invalid;
  EXPECT_EQ(CaptureKeyFirmware::FromSettings({{"key", "zz"},
                                              {"delay", "70000"},
                                              {"reply-bytes", "15"},
                                              {"variant", "four-step"},
                                              {"other-variant", "zero"}},
                                             &invalid),
            nullptr);
  EXPECT_EQ(invalid, (std::vector<std::string>{"delay", "key", "reply-bytes", "variant"}))
      << "each one named, in the settings' order";
}

}  // namespace
