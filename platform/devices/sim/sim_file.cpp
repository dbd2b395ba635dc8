// SPDX-License-Identifier: MIT
#include "platform/devices/sim/sim_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tinyxml.h>

#include "platform/devices/hidraw/utf8_to_utf16.h"
#include "platform/xml/bounded_xml.h"

namespace devices {
namespace {

// A description is a few kilobytes, four levels deep; anything far larger or
// deeper is not one. The nesting bounds the parser's stack.
constexpr std::size_t kMaxFileSize = 1 << 20;
constexpr int kMaxNesting = 64;

// "line 12: Firmware delay=\"70000\"", how messages name an attribute.
std::string AttributeAt(const TiXmlElement& element, const char* name) {
  int line = element.Row();
  for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
    if (std::strcmp(a->Name(), name) == 0) line = a->Row();
  }
  const char* value = element.Attribute(name);
  return "line " + std::to_string(line) + ": " + element.Value() + " " + name + "=\"" +
         (value != nullptr ? value : "") + "\"";
}

// Reads attributes, noting the first one that is not valid.
class Reader {
 public:
  explicit Reader(const std::string& path)
      : path_(path), folder_(std::filesystem::path(path).parent_path()) {}

  const std::string& Problem() const { return problem_; }

  // A whole number (decimal, or hexadecimal with 0x) from `min` to `max`.
  long Number(const TiXmlElement& element, const char* name, long fallback, long min, long max) {
    const char* text = element.Attribute(name);
    if (text == nullptr) return fallback;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(text, &end, 0);
    if (end == text || *end != '\0' || errno != 0 || value < min || value > max) {
      Fail(element, name, "is not a number from " + std::to_string(min) + " to " + std::to_string(max));
      return fallback;
    }
    return value;
  }

  std::string Path(const TiXmlElement& element, const char* name) {
    const char* text = element.Attribute(name);
    if (text == nullptr || *text == '\0') return {};
    std::filesystem::path path(text);
    return (path.is_absolute() ? path : folder_ / path).string();
  }

  SimInterface InterfaceOf(const TiXmlElement& element);
  SimDevice DeviceOf(const TiXmlElement& element);

 private:
  void Fail(const TiXmlElement& element, const char* name, const std::string& why) {
    if (problem_.empty()) problem_ = AttributeAt(element, name) + " " + why;
  }

  // The firmware runs only with valid settings; without, the interface stays
  // silent, and each setting that is not valid is named.
  void CheckFirmware(const TiXmlElement& firmware, const SimInterface& i) {
    if (!IsSimFirmwareRegistered(i.firmware)) {
      Warn("line " + std::to_string(firmware.Row()) + ": no firmware named \"" + i.firmware + "\"");
      return;
    }
    std::vector<std::string> invalid;
    CreateSimFirmware(i.firmware, i.settings, &invalid);
    for (const std::string& name : invalid) Warn(AttributeAt(firmware, name.c_str()) + " is not valid");
  }

  void Warn(const std::string& what) const {
    std::fprintf(stderr, "simulated devices: %s: %s; the interface stays silent\n", path_.c_str(),
                 what.c_str());
  }

  std::string path_;
  std::filesystem::path folder_;
  std::string problem_;
};

bool Flag(const TiXmlElement& element, const char* name) {
  const char* text = element.Attribute(name);
  return text != nullptr &&
         (std::strcmp(text, "yes") == 0 || std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
}

bool Is(const TiXmlElement& element, const char* name, const char* value) {
  const char* text = element.Attribute(name);
  return text != nullptr && std::strcmp(text, value) == 0;
}

SimFirmwareSettings SettingsOf(const TiXmlElement& firmware) {
  SimFirmwareSettings settings;
  for (const TiXmlAttribute* a = firmware.FirstAttribute(); a != nullptr; a = a->Next()) {
    if (std::strcmp(a->Name(), "name") != 0) settings[a->Name()] = a->Value();
  }
  return settings;
}

SimInterface Reader::InterfaceOf(const TiXmlElement& element) {
  constexpr long kLongest = 0xFFFF;
  constexpr long kLongestWait = 24L * 60 * 60 * 1000;
  SimInterface i;
  i.number = static_cast<int>(Number(element, "number", 0, 0, 255));
  i.inputReportLength = static_cast<std::uint16_t>(Number(element, "input-length", 64, 0, kLongest));
  i.outputReportLength = static_cast<std::uint16_t>(Number(element, "output-length", 64, 0, kLongest));
  i.replyLatency = Millis(Number(element, "latency-ms", 0, 0, kLongestWait));
  i.writeTime = Millis(Number(element, "write-ms", 0, 0, kLongestWait));
  i.accessDenied = Is(element, "access", "denied");
  i.faults.silent = Flag(element, "silent");
  i.faults.garbled = Flag(element, "garbled");
  i.faults.refuseWrites = Flag(element, "refuse-writes");
  i.faults.foreignReportId = static_cast<int>(Number(element, "foreign-report-id", -1, -1, 0xFF));
  i.faults.foreignReportInterval = Millis(Number(element, "foreign-interval-ms", 10, 0, kLongestWait));
  if (const char* name = element.Attribute("name")) i.name = name;
  i.frameLog = Path(element, "frame-log");
  if (const TiXmlElement* firmware = element.FirstChildElement("Firmware")) {
    if (const char* name = firmware->Attribute("name")) i.firmware = name;
    i.settings = SettingsOf(*firmware);
    CheckFirmware(*firmware, i);
  }
  return i;
}

SimDevice Reader::DeviceOf(const TiXmlElement& element) {
  SimDevice d;
  d.vendorId = static_cast<std::uint16_t>(Number(element, "vid", 0, 0, 0xFFFF));
  d.productId = static_cast<std::uint16_t>(Number(element, "pid", 0, 0, 0xFFFF));
  d.versionNumber = static_cast<std::uint16_t>(Number(element, "version", 0x0100, 0, 0xFFFF));
  if (const char* serial = element.Attribute("serial")) d.serial = Utf8ToUtf16(serial);
  if (Is(element, "serial-query", "fails")) d.serialState = SerialState::Failing;
  d.interfaces.clear();
  for (const TiXmlElement* i = element.FirstChildElement("Interface"); i != nullptr;
       i = i->NextSiblingElement("Interface")) {
    d.interfaces.push_back(InterfaceOf(*i));
  }
  if (d.interfaces.empty()) d.interfaces.emplace_back();
  return d;
}

SimHolder HolderOf(const TiXmlElement& element) {
  if (Is(element, "held", "exclusive")) return SimHolder::ExclusiveUse;
  if (Is(element, "held", "shared")) return SimHolder::SharedUse;
  return SimHolder::Nobody;
}

}  // namespace

std::optional<std::vector<SimFileDevice>> ReadSimFile(const std::string& path) {
  std::optional<std::string> text = xml::ReadSmallFile(path, kMaxFileSize);
  if (!text) {
    std::fprintf(stderr, "simulated devices: %s: cannot read the file\n", path.c_str());
    return std::nullopt;
  }
  return ReadSimText(*text, path);
}

std::optional<std::vector<SimFileDevice>> ReadSimText(const std::string& text, const std::string& path) {
  auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "simulated devices: %s: %s\n", path.c_str(), why.c_str());
    return std::nullopt;
  };
  TiXmlDocument document;
  if (!xml::ParseWithinNesting(&document, text, kMaxNesting)) {
    return refuse("elements nested deeper than " + std::to_string(kMaxNesting) + " levels");
  }
  if (document.Error()) return refuse(document.ErrorDesc());
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr || std::strcmp(root->Value(), "SimulatedDevices") != 0) {
    return refuse("no SimulatedDevices element");
  }

  Reader reader(path);
  std::vector<SimFileDevice> devices;
  for (const TiXmlElement* d = root->FirstChildElement("Device"); d != nullptr;
       d = d->NextSiblingElement("Device")) {
    SimFileDevice device{reader.DeviceOf(*d), {}};
    for (const TiXmlElement* i = d->FirstChildElement("Interface"); i != nullptr;
         i = i->NextSiblingElement("Interface")) {
      device.holders.push_back(HolderOf(*i));
    }
    // A device described without interfaces has one, which nobody holds.
    device.holders.resize(device.device.interfaces.size(), SimHolder::Nobody);
    devices.push_back(std::move(device));
  }
  if (!reader.Problem().empty()) return refuse(reader.Problem());
  return devices;
}

}  // namespace devices
