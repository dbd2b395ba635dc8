// The description file of simulated devices (QUILLON_HID=sim:<file>).
//
//   <SimulatedDevices>
//     <Device vid="0x1a2b" pid="0x3c4d" version="0x0100" serial="QK-0001">
//       <Interface number="0" input-length="9" output-length="2" access="denied"/>
//       <Interface number="1" latency-ms="8">
//         <Firmware name="capture-key" variant="two-step" delay="1000"/>
//       </Interface>
//     </Device>
//   </SimulatedDevices>
//
// Device: vid, pid, version; serial (left out: no serial number) or
// serial-query="fails". Interface (none: one with the defaults): number,
// input-length, output-length, latency-ms, write-ms, access="denied",
// held="shared" or "exclusive", silent, garbled and refuse-writes ("yes"),
// foreign-report-id, foreign-interval-ms, name. Firmware: name, and every other
// attribute is a setting of that firmware.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tinyxml.h>

#include "platform/devices/sim/sim_source.h"

namespace devices {
namespace {

long Number(const TiXmlElement& element, const char* name, long fallback) {
  const char* text = element.Attribute(name);
  return text != nullptr ? std::strtol(text, nullptr, 0) : fallback;
}

bool Flag(const TiXmlElement& element, const char* name) {
  const char* text = element.Attribute(name);
  return text != nullptr &&
         (std::strcmp(text, "yes") == 0 || std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
}

bool Is(const TiXmlElement& element, const char* name, const char* value) {
  const char* text = element.Attribute(name);
  return text != nullptr && std::strcmp(text, value) == 0;
}

// UTF-8 as the file holds it, to the UTF-16 of a HID serial number string.
// A malformed sequence becomes U+FFFD.
std::u16string Utf16(const std::string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    char32_t c = extra == 0 ? lead : extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    bool valid = extra >= 0 && i + extra < text.size();
    for (int k = 1; valid && k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    if (!valid) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    i += extra + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

SimFirmwareSettings SettingsOf(const TiXmlElement& firmware) {
  SimFirmwareSettings settings;
  for (const TiXmlAttribute* a = firmware.FirstAttribute(); a != nullptr; a = a->Next()) {
    if (std::strcmp(a->Name(), "name") != 0) settings[a->Name()] = a->Value();
  }
  return settings;
}

SimInterface InterfaceOf(const TiXmlElement& element) {
  SimInterface i;
  i.number = static_cast<int>(Number(element, "number", 0));
  i.inputReportLength = static_cast<std::uint16_t>(Number(element, "input-length", 64));
  i.outputReportLength = static_cast<std::uint16_t>(Number(element, "output-length", 64));
  i.replyLatency = Millis(Number(element, "latency-ms", 0));
  i.writeTime = Millis(Number(element, "write-ms", 0));
  i.accessDenied = Is(element, "access", "denied");
  i.faults.silent = Flag(element, "silent");
  i.faults.garbled = Flag(element, "garbled");
  i.faults.refuseWrites = Flag(element, "refuse-writes");
  i.faults.foreignReportId = static_cast<int>(Number(element, "foreign-report-id", -1));
  i.faults.foreignReportInterval = Millis(Number(element, "foreign-interval-ms", 10));
  if (const char* name = element.Attribute("name")) i.name = name;
  if (const TiXmlElement* firmware = element.FirstChildElement("Firmware")) {
    if (const char* name = firmware->Attribute("name")) i.firmware = name;
    i.settings = SettingsOf(*firmware);
    if (!IsSimFirmwareRegistered(i.firmware)) {
      std::fprintf(stderr, "simulated devices: no firmware named \"%s\"; the interface stays silent\n",
                   i.firmware.c_str());
    }
  }
  return i;
}

SimDevice DeviceOf(const TiXmlElement& element) {
  SimDevice d;
  d.vendorId = static_cast<std::uint16_t>(Number(element, "vid", 0));
  d.productId = static_cast<std::uint16_t>(Number(element, "pid", 0));
  d.versionNumber = static_cast<std::uint16_t>(Number(element, "version", 0x0100));
  if (const char* serial = element.Attribute("serial")) d.serial = Utf16(serial);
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

std::unique_ptr<DeviceSource> CreateSimSourceFromFile(const std::string& path) {
  auto source = std::make_unique<SimSource>();
  TiXmlDocument document;
  if (!document.LoadFile(path.c_str())) {
    std::fprintf(stderr, "simulated devices: cannot read %s\n", path.c_str());
    return source;
  }
  const TiXmlElement* root = document.FirstChildElement("SimulatedDevices");
  for (const TiXmlElement* d = root ? root->FirstChildElement("Device") : nullptr; d != nullptr;
       d = d->NextSiblingElement("Device")) {
    SimSource::DeviceId id = source->Plug(DeviceOf(*d));
    std::vector<std::string> names = source->InterfaceNames(id);
    const TiXmlElement* i = d->FirstChildElement("Interface");
    for (std::size_t k = 0; k < names.size() && i != nullptr; ++k, i = i->NextSiblingElement("Interface")) {
      source->HoldByAnotherProcess(names[k], HolderOf(*i));
    }
  }
  source->TakeEvents();  // the devices were there before the program started
  return source;
}

}  // namespace devices
