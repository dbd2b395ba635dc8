// SPDX-License-Identifier: MIT
// The capture key's firmware, as the device presents it over its HID interface.
//
// Each output report with id 0x3F carries one frame in its payload (byte 1
// counts the payload bytes). A frame is the three letters "SCK" (set) or "GCK"
// (get), an item byte, a payload and an 8-bit sum of all bytes before the last
// in the last byte. The two-step variant speaks 13-byte frames and keeps its
// key under item 0x01; the three-step variant speaks 14-byte frames and keeps
// it under item 0x00. Item 0x02 is the key delay, a big-endian count of
// milliseconds in payload bytes 4 and 5.
//
// Answers go back as one input report (id 0x3F, count, frame), zero-filled to
// the interface's input report length:
//   - GCK of the key item: "GCK", the item, the stored key bytes, checksum;
//   - GCK of the delay item: "GCK", 0x02, the delay in bytes 4 and 5, checksum;
//   - SCK: the value is stored and the frame echoed as the acknowledgement;
//   - a frame of the other variant's length: no answer, or, if so set, a frame
//     of zeros of that length;
//   - a frame with a wrong checksum, an unknown command or item, or another
//     length: no answer, as a device ignores what it cannot trust.
// Every frame received is logged, answered or not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices/sim_firmware.h"

namespace sim {

enum class KeyVariant { TwoStep, ThreeStep };

class CaptureKeyFirmware final : public devices::SimFirmware {
 public:
  using Frame = std::vector<std::uint8_t>;

  struct Settings {
    KeyVariant variant = KeyVariant::TwoStep;
    // The stored key bytes (frame bytes 4 to length-2): 8 in the two-step
    // variant, 9 in the three-step one; missing bytes are 0.
    std::vector<std::uint8_t> key;
    std::uint16_t delayMs = 1000;
    bool answerOtherVariant = false;  // answer the other variant's frames with zeros
    // Answers carry only this many frame bytes (a short answer); 0: whole frames.
    std::size_t replyBytes = 0;
  };

  explicit CaptureKeyFirmware(Settings settings);

  // From the description file's settings: variant ("two-step", "three-step"),
  // key (hexadecimal bytes), delay (milliseconds), other-variant ("silent",
  // "zero"), reply-bytes. Null when a setting is not valid; the names of
  // those that are not are added to `invalid`, if given.
  static std::unique_ptr<devices::SimFirmware> FromSettings(const devices::SimFirmwareSettings& settings,
                                                            std::vector<std::string>* invalid = nullptr);

  std::size_t FrameLength() const;
  const std::vector<Frame>& ReceivedFrames() const { return received_; }
  const std::vector<std::uint8_t>& StoredKey() const { return key_; }
  std::uint16_t StoredDelay() const { return delayMs_; }

  void OnOutputReport(const devices::SimReport& report, devices::SimFirmwareHost& host) override;

 private:
  std::uint8_t KeyItem() const;
  void Answer(Frame frame, devices::SimFirmwareHost& host) const;

  Settings settings_;
  std::vector<std::uint8_t> key_;
  std::uint16_t delayMs_;
  std::vector<Frame> received_;
};

// Registers the model under the name "capture-key". Call it before plugging
// in simulated devices that name it.
void RegisterCaptureKeyFirmware();

}  // namespace sim
