// SPDX-License-Identifier: MIT
#include "sim/capture_key_firmware.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace sim {
namespace {

constexpr std::uint8_t kReportId = 0x3F;
constexpr std::uint8_t kDelayItem = 0x02;

std::uint8_t Checksum(const CaptureKeyFirmware::Frame& frame) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) sum = static_cast<std::uint8_t>(sum + frame[i]);
  return sum;
}

bool IsCommand(const CaptureKeyFirmware::Frame& frame, const char* letters) {
  return std::memcmp(frame.data(), letters, 3) == 0;
}

std::size_t LengthOf(KeyVariant variant) { return variant == KeyVariant::TwoStep ? 13 : 14; }

bool ParseHexBytes(const std::string& text, std::vector<std::uint8_t>* bytes) {
  const char* at = text.c_str();
  for (;;) {
    while (*at == ' ') ++at;
    if (*at == '\0') return true;
    char* end = nullptr;
    unsigned long value = std::strtoul(at, &end, 16);
    if (end == at || value > 0xFF) return false;
    bytes->push_back(static_cast<std::uint8_t>(value));
    at = end;
  }
}

bool ParseCount(const std::string& text, unsigned long limit, unsigned long* value) {
  char* end = nullptr;
  *value = std::strtoul(text.c_str(), &end, 10);
  return !text.empty() && *end == '\0' && *value <= limit;
}

}  // namespace

CaptureKeyFirmware::CaptureKeyFirmware(Settings settings)
    : settings_(std::move(settings)), key_(settings_.key), delayMs_(settings_.delayMs) {
  key_.resize(FrameLength() - 5, 0);
}

std::unique_ptr<devices::SimFirmware> CaptureKeyFirmware::FromSettings(
    const devices::SimFirmwareSettings& named, std::vector<std::string>* invalid) {
  Settings settings;
  bool allValid = true;
  for (const auto& [name, value] : named) {
    unsigned long number = 0;
    bool valid = true;
    if (name == "variant") {
      valid = value == "two-step" || value == "three-step";
      settings.variant = value == "three-step" ? KeyVariant::ThreeStep : KeyVariant::TwoStep;
    } else if (name == "key") {
      valid = ParseHexBytes(value, &settings.key) && settings.key.size() <= 9;
    } else if (name == "delay") {
      valid = ParseCount(value, 0xFFFF, &number);
      settings.delayMs = static_cast<std::uint16_t>(number);
    } else if (name == "other-variant") {
      valid = value == "silent" || value == "zero";
      settings.answerOtherVariant = value == "zero";
    } else if (name == "reply-bytes") {
      valid = ParseCount(value, 14, &number);
      settings.replyBytes = number;
    } else {
      valid = false;
    }
    if (!valid) {
      allValid = false;
      if (invalid != nullptr) invalid->push_back(name);
    }
  }
  if (!allValid) return nullptr;
  return std::make_unique<CaptureKeyFirmware>(std::move(settings));
}

std::size_t CaptureKeyFirmware::FrameLength() const { return LengthOf(settings_.variant); }

std::uint8_t CaptureKeyFirmware::KeyItem() const {
  return settings_.variant == KeyVariant::TwoStep ? 0x01 : 0x00;
}

void CaptureKeyFirmware::OnOutputReport(const devices::SimReport& report,
                                        devices::SimFirmwareHost& host) {
  if (report.size() < 2 || report[0] != kReportId) return;
  std::size_t count = std::min<std::size_t>(report[1], report.size() - 2);
  Frame frame(report.begin() + 2, report.begin() + 2 + count);
  received_.push_back(frame);

  const std::size_t length = FrameLength();
  const KeyVariant other =
      settings_.variant == KeyVariant::TwoStep ? KeyVariant::ThreeStep : KeyVariant::TwoStep;
  if (frame.size() == LengthOf(other)) {
    if (settings_.answerOtherVariant) Answer(Frame(frame.size(), 0), host);
    return;
  }
  if (frame.size() != length || frame.back() != Checksum(frame)) return;

  const std::uint8_t item = frame[3];
  if (item != KeyItem() && item != kDelayItem) return;
  if (IsCommand(frame, "SCK")) {
    if (item == kDelayItem) {
      delayMs_ = static_cast<std::uint16_t>(frame[4] << 8 | frame[5]);
    } else {
      key_.assign(frame.begin() + 4, frame.end() - 1);
    }
    Answer(frame, host);
  } else if (IsCommand(frame, "GCK")) {
    Frame reply(length, 0);
    std::memcpy(reply.data(), "GCK", 3);
    reply[3] = item;
    if (item == kDelayItem) {
      reply[4] = static_cast<std::uint8_t>(delayMs_ >> 8);
      reply[5] = static_cast<std::uint8_t>(delayMs_ & 0xFF);
    } else {
      std::copy(key_.begin(), key_.end(), reply.begin() + 4);
    }
    reply.back() = Checksum(reply);
    Answer(reply, host);
  }
}

void CaptureKeyFirmware::Answer(Frame frame, devices::SimFirmwareHost& host) const {
  if (settings_.replyBytes > 0 && settings_.replyBytes < frame.size()) frame.resize(settings_.replyBytes);
  // The report has the interface's input report length; a frame that does not
  // fit is cut, as the device could send no more.
  std::size_t length = host.InputReportLength() > 0 ? host.InputReportLength() : 2 + frame.size();
  devices::SimReport report(std::max(length, 2 + frame.size()), 0);
  report[0] = kReportId;
  report[1] = static_cast<std::uint8_t>(frame.size());
  std::copy(frame.begin(), frame.end(), report.begin() + 2);
  report.resize(length);
  host.SendInputReport(std::move(report));
}

void RegisterCaptureKeyFirmware() {
  devices::RegisterSimFirmware("capture-key", &CaptureKeyFirmware::FromSettings);
}

}  // namespace sim
