// The description file of simulated devices (QUILLON_HID=sim:<file>): a root
// element SimulatedDevices holding Device elements, each with Interface
// elements that may hold a Firmware element. res/sim/capture-key.xml is a
// sample that names every attribute.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tinyxml.h>

#include "platform/devices/hidraw/utf8_to_utf16.h"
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
