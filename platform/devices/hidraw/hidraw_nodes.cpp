// SPDX-License-Identifier: MIT
#include "platform/devices/hidraw/hidraw_nodes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/devices/hidraw/report_descriptor.h"
#include "platform/devices/hidraw/system_collections.h"
#include "platform/devices/hidraw/utf8_to_utf16.h"

namespace devices {
namespace {

// The kernel's cap on report descriptors (HID_MAX_DESCRIPTOR_SIZE).
constexpr std::size_t kMaxDescriptor = 4096;

std::string_view Text(const char* value) { return value ? std::string_view(value) : std::string_view(); }

std::string ReadDescriptor(const std::string& hidSyspath) {
  std::string bytes;
  int fd = ::open((hidSyspath + "/report_descriptor").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  bytes.resize(kMaxDescriptor);
  std::size_t have = 0;
  while (have < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(have);
  return bytes;
}

// Windows gives the USB device's serial string. The kernel copies it into
// HID_UNIQ but cuts it to 63 bytes, so the USB `serial` attribute wins when
// HID_UNIQ is empty or only a cut-off start of it. Elsewhere (Bluetooth, I2C)
// HID_UNIQ is all there is.
std::string SerialOf(udev_device* hid, udev_device* usbDevice) {
  std::string_view uniq = Text(udev_device_get_property_value(hid, "HID_UNIQ"));
  if (usbDevice) {
    std::string_view usbSerial = Text(udev_device_get_sysattr_value(usbDevice, "serial"));
    if (!usbSerial.empty() && (uniq.empty() || (usbSerial.size() > uniq.size() && usbSerial.starts_with(uniq)))) {
      return std::string(usbSerial);
    }
  }
  return std::string(uniq);
}

long ParseNumber(const char* text, int base, long fallback) {
  if (text == nullptr) return fallback;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, base);
  if (end == text || errno != 0) return fallback;
  return value;
}

// Unique per interface while it is plugged in: the HID device's own sysfs name
// (bus, ids and a sequence number the kernel never reuses while it runs),
// lower case, with Windows' separator '&' in place of ':'.
std::string InstanceOf(udev_device* hid) {
  std::string instance(Text(udev_device_get_sysname(hid)));
  for (char& c : instance) {
    if (c == ':' || c == '#') c = '&';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return instance;
}

}  // namespace

bool DescribeHidrawNode(udev_device* hidraw, HidrawNode* node) {
  const char* devnode = udev_device_get_devnode(hidraw);
  udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
  if (devnode == nullptr || hid == nullptr) return false;

  unsigned bus = 0, vendor = 0, product = 0;
  const char* hidId = udev_device_get_property_value(hid, "HID_ID");
  if (hidId == nullptr || std::sscanf(hidId, "%x:%x:%x", &bus, &vendor, &product) != 3) return false;

  // Parents belong to `hidraw`; they need no unref.
  udev_device* usbInterface = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_interface");
  udev_device* usbDevice = udev_device_get_parent_with_subsystem_devtype(hidraw, "usb", "usb_device");

  int interfaceNumber = -1;
  if (usbInterface && usbDevice) {
    long interfaces = ParseNumber(udev_device_get_sysattr_value(usbDevice, "bNumInterfaces"), 10, 1);
    long number = ParseNumber(udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber"), 16, -1);
    if (interfaces > 1 && number >= 0) interfaceNumber = static_cast<int>(number);
  }

  HidrawNode result;
  result.syspath = udev_device_get_syspath(hidraw);
  result.devnode = devnode;
  HidInterfaceInfo& info = result.info;
  info.vendorId = static_cast<std::uint16_t>(vendor);
  info.productId = static_cast<std::uint16_t>(product);
  if (usbDevice) {
    info.versionNumber =
        static_cast<std::uint16_t>(ParseNumber(udev_device_get_sysattr_value(usbDevice, "bcdDevice"), 16, 0));
  }
  info.serialState = SerialState::Present;
  info.serial = Utf8ToUtf16(SerialOf(hid, usbDevice));

  std::string descriptor = ReadDescriptor(udev_device_get_syspath(hid));
  const ProgramView view = ViewForPrograms(
      ParseReportDescriptor(reinterpret_cast<const std::uint8_t*>(descriptor.data()), descriptor.size()));
  info.inputReportLength = view.lengths.input;
  info.outputReportLength = view.lengths.output;
  result.numberedReports = view.lengths.numbered;
  result.keptBySystem = view.refused;
  result.systemReports = view.systemReports;

  info.name = MakeInterfaceName(info.vendorId, info.productId, interfaceNumber, InstanceOf(hid));
  *node = std::move(result);
  return true;
}

std::vector<HidrawNode> ScanHidrawNodes(udev* context) {
  std::vector<HidrawNode> nodes;
  UdevEnumeratePtr enumerate(udev_enumerate_new(context));
  if (!enumerate) return nodes;
  udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw");
  if (udev_enumerate_scan_devices(enumerate.get()) < 0) return nodes;

  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get())) {
    UdevDevicePtr device(udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
    HidrawNode node;
    if (device && DescribeHidrawNode(device.get(), &node)) nodes.push_back(std::move(node));
  }
  return nodes;
}

}  // namespace devices
