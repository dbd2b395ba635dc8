#include "platform/devices/sim/sim_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <tinyxml.h>

#include "platform/devices/hidraw/utf8_to_utf16.h"

namespace devices {
namespace {

// A description is a few kilobytes; anything far larger is not one.
constexpr off_t kMaxFileSize = 1 << 20;

constexpr std::size_t kLongestCharacterBytes = 4;  // in UTF-8

// The file's bytes. Only a regular file is read, and it is opened without
// waiting, so that a pipe or a device put in its place cannot hold the caller.
std::optional<std::string> ReadWhole(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info;
  std::optional<std::string> text;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileSize) {
    text.emplace();
    char chunk[4096];
    while (text) {
      ssize_t got = read(fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got == 0) break;
      if (got < 0 || text->size() + static_cast<std::size_t>(got) > kMaxFileSize) {
        text.reset();
      } else {
        text->append(chunk, static_cast<std::size_t>(got));
      }
    }
  }
  close(fd);
  return text;
}

// Reads attributes, noting the first one that is not valid.
class Reader {
 public:
  explicit Reader(std::filesystem::path folder) : folder_(std::move(folder)) {}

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
    if (problem_.empty()) {
      problem_ = std::string(element.Value()) + " " + name + "=\"" + element.Attribute(name) + "\" " + why;
    }
  }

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
    if (!IsSimFirmwareRegistered(i.firmware)) {
      std::fprintf(stderr, "simulated devices: no firmware named \"%s\"; the interface stays silent\n",
                   i.firmware.c_str());
    }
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
  auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "simulated devices: %s: %s\n", path.c_str(), why.c_str());
    return std::nullopt;
  };
  std::optional<std::string> text = ReadWhole(path);
  if (!text) return refuse("cannot read the file");
  // The parser steps over a multi-byte character whole, and so past the end
  // of a text that ends inside one: it gets the text up to its first NUL and
  // as many NULs behind it as the longest character has bytes.
  text->resize(std::strlen(text->c_str()));
  text->append(kLongestCharacterBytes, '\0');
  TiXmlDocument document;
  document.Parse(text->c_str());
  if (document.Error()) return refuse(document.ErrorDesc());
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr || std::strcmp(root->Value(), "SimulatedDevices") != 0) {
    return refuse("no SimulatedDevices element");
  }

  Reader reader(std::filesystem::path(path).parent_path());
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
