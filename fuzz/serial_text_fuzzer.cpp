// SPDX-License-Identifier: MIT
// Feeds arbitrary serial numbers through the conversions a device's serial
// number takes: from UTF-8 (as sysfs gives it) to UTF-16 (as the HID calls
// hand it out), or, with the first byte odd, straight as UTF-16 units (a
// simulated device may report any), and then through the census into the
// 40-byte text of a serial table entry.
//
// - UTF-8 decoding never yields an unpaired surrogate, and what it yields
//   converts back to UTF-8 that decodes to the same again.
// - The entry's text is terminated within its 40 bytes and is whole characters
//   from the start of the serial number: for a serial number without unpaired
//   surrogates, as many as fit in as many bytes as the query hands out UTF-16
//   units (at most 39, a surrogate pair kept whole or left out).
// - Opening by that text finds the device, as the tool does with the census's
//   first entry (a text of one character selects by turn instead).
// - The census writes only its first entry, and never the entries' first word.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hid/hid_device.h"
#include "platform/devices/clock.h"
#include "platform/devices/empty_source.h"
#include "platform/devices/hidraw/utf8_to_utf16.h"
#include "platform/devices/sim/sim_source.h"
#include "platform/win/crt.h"

namespace {

const WORD kVid = 0x1a2b;
const WORD kPid = 0x3c4d;
const DWORD kUntouched = 0xDEADBEEF;
const std::size_t kLongestSerial = HID_SERIAL_TEXT_SIZE - 1;  // UTF-16 units the query keeps

// UTF-8 of a text without a terminator in it; fails on an unpaired surrogate.
std::string ToUtf8(const std::u16string& text) {
  std::string bytes(text.size() * 3 + 1, '\0');
  size_t converted = 0;
  if (wcstombs_s(&converted, bytes.data(), bytes.size(), text.c_str(), _TRUNCATE) != 0) std::abort();
  bytes.resize(converted - 1);
  return bytes;
}

std::u16string UpToTerminator(const std::u16string& text) { return text.substr(0, text.find(u'\0')); }

void CheckDecoding(std::string_view utf8, const std::u16string& decoded) {
  if (decoded.size() > utf8.size()) std::abort();
  const std::u16string text = UpToTerminator(decoded);
  if (devices::Utf8ToUtf16(ToUtf8(text)) != text) std::abort();
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The units the serial number query hands out.
std::u16string Reported(const std::u16string& serial) {
  std::u16string units = UpToTerminator(serial);
  if (units.size() > kLongestSerial) {
    units.resize(kLongestSerial);
    if (IsHighSurrogate(units.back())) units.pop_back();
  }
  return units;
}

// The longest run of whole characters from the start of `units` whose UTF-8
// takes no more bytes than `units` has units; nothing when a surrogate is
// unpaired.
std::optional<std::u16string> WholeCharactersThatFit(const std::u16string& units) {
  std::size_t bytes = 0;
  std::size_t fitting = 0;  // units of the characters that fit
  for (std::size_t at = 0; at < units.size();) {
    std::size_t length = 1;
    std::size_t size = units[at] < 0x80 ? 1 : units[at] < 0x800 ? 2 : 3;
    if (IsHighSurrogate(units[at])) {
      if (at + 1 == units.size() || !IsLowSurrogate(units[at + 1])) return std::nullopt;
      length = 2;
      size = 4;
    } else if (IsLowSurrogate(units[at])) {
      return std::nullopt;
    }
    bytes += size;
    if (bytes <= units.size()) fitting = at + length;
    at += length;
  }
  return units.substr(0, fitting);
}

void CheckEntryText(const std::u16string& serial, const char* entry) {
  const char* end = static_cast<const char*>(std::memchr(entry, '\0', HID_SERIAL_TEXT_SIZE));
  if (end == nullptr) std::abort();
  const std::string text(entry, end);
  const std::u16string reported = Reported(serial);
  const std::u16string characters = devices::Utf8ToUtf16(text);
  if (reported.compare(0, characters.size(), characters) != 0 || ToUtf8(characters) != text) std::abort();
  const std::optional<std::u16string> expected = WholeCharactersThatFit(reported);
  if (expected && *expected != characters) std::abort();
}

class SimDevices {
 public:
  SimDevices() {
    devices::UseVirtualClock();
    auto source = std::make_unique<devices::SimSource>();
    sim_ = source.get();
    devices::InstallSource(std::move(source));
  }
  ~SimDevices() {
    devices::UseVirtualClock();
    devices::InstallSource(std::make_unique<devices::EmptySource>());
  }
  void Plug(const std::u16string& serial) {
    devices::SimDevice device;
    device.vendorId = kVid;
    device.productId = kPid;
    device.serial = serial;
    sim_->Plug(device);
  }

 private:
  devices::SimSource* sim_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool units = (data[0] & 1) != 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

  std::u16string serial;
  if (units) {
    for (std::size_t i = 0; i + 1 < rest.size(); i += 2) {
      serial.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(rest[i]) |
                                             static_cast<std::uint8_t>(rest[i + 1]) << 8));
    }
  } else {
    serial = devices::Utf8ToUtf16(rest);
    CheckDecoding(rest, serial);
  }

  SimDevices sim;
  sim.Plug(serial);
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE];
  for (HidSerialEntry& entry : table) {
    entry.dwReserved = kUntouched;
    std::memset(entry.szSerial, 'x', sizeof entry.szSerial);
  }
  if (HidCollectSerials(kVid, kPid, table) != 1) std::abort();
  CheckEntryText(serial, table[0].szSerial);
  for (int i = 0; i < HID_SERIAL_TABLE_SIZE; ++i) {
    if (table[i].dwReserved != kUntouched) std::abort();
    if (i > 0 && std::memchr(table[i].szSerial, '\0', sizeof table[i].szSerial) != nullptr) std::abort();
  }

  if (std::strlen(table[0].szSerial) != 1) {
    auto dev = std::make_unique<HidDevice>();
    HidDevice_Init(dev.get());
    if (HidDevice_Open(dev.get(), kVid, kPid, 0, table[0].szSerial, 1, 1) != HID_OK) std::abort();
    HidDevice_Close(dev.get());
  }
  return 0;
}
