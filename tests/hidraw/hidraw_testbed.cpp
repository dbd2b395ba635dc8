// SPDX-License-Identifier: MIT
#include "tests/hidraw/hidraw_testbed.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace hidraw_test {
namespace {

constexpr char kController[] = "/devices/pci0000:00/0000:00:14.0";
// Nine ports per bus keep the sysfs paths, and so the enumeration order, in
// the order of plugging.
constexpr int kPortsPerBus = 9;
constexpr int kMaxDevices = kPortsPerBus * 9;
// The kernel copies the USB serial into a 64-byte HID_UNIQ field, whole
// characters only.
constexpr std::size_t kUniqBytes = 63;

// Device ends reach the testbed's worker thread through glib's signal
// machinery, whose locks ThreadSanitizer does not see: a release here after an
// end is made and an acquire before the worker touches one make the hand-over
// visible to it.
std::atomic<unsigned> endsHandedOver{0};

std::string UniqOf(const std::string& serial) {
  if (serial.size() <= kUniqBytes) return serial;
  std::size_t end = kUniqBytes;
  while (end > 0 && (static_cast<unsigned char>(serial[end]) & 0xC0) == 0x80) --end;
  return serial.substr(0, end);
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

std::string Format(const char* format, auto... args) {
  char text[512];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

void WriteAll(int fd, const Report& report) {
  std::size_t done = 0;
  while (done < report.size()) {
    ssize_t n = ::write(fd, report.data() + done, report.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // hung up: the report is lost, as on a real unplug
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

bool UnderUmockdev() {
  const char* preload = std::getenv("LD_PRELOAD");
  return preload != nullptr && std::strstr(preload, "libumockdev-preload") != nullptr;
}

bool AwaitBlockedInPoll(pid_t tid, std::chrono::steady_clock::time_point deadline) {
  const std::string path = "/proc/self/task/" + std::to_string(tid) + "/syscall";
  while (std::chrono::steady_clock::now() < deadline) {
    long call = -1;  // the file says "running" while the thread runs
    std::ifstream(path) >> call;
    if (call == SYS_ppoll || call == SYS_poll) return true;
    std::this_thread::yield();
  }
  return false;
}

std::vector<std::uint8_t> VendorDescriptor(std::uint8_t reportId, int inputBytes, int outputBytes) {
  std::vector<std::uint8_t> d;
  auto item = [&d](std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) d.push_back(b);
  };
  item({0x06, 0x00, 0xFF});                          // Usage Page (Vendor 0xFF00)
  item({0x09, 0x01});                                // Usage (1)
  item({0xA1, 0x01});                                // Collection (Application)
  if (reportId != 0) item({0x85, reportId});         // Report ID
  item({0x15, 0x00});                                // Logical Minimum (0)
  item({0x26, 0xFF, 0x00});                          // Logical Maximum (255)
  item({0x75, 0x08});                                // Report Size (8)
  if (inputBytes > 0) {
    item({0x09, 0x01, 0x95, static_cast<std::uint8_t>(inputBytes), 0x81, 0x02});  // Usage, Report Count, Input
  }
  if (outputBytes > 0) {
    item({0x09, 0x02, 0x95, static_cast<std::uint8_t>(outputBytes), 0x91, 0x02});  // Usage, Report Count, Output
  }
  item({0xC0});  // End Collection
  return d;
}

std::vector<std::uint8_t> BootKeyboardDescriptor(std::uint8_t reportId) {
  std::vector<std::uint8_t> d = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01};  // Generic Desktop, Keyboard, Application
  if (reportId != 0) d.insert(d.end(), {0x85, reportId});
  d.insert(d.end(), {
                        0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
                        0x95, 0x08, 0x81, 0x02,  // modifiers
                        0x95, 0x01, 0x75, 0x08, 0x81, 0x01,  // reserved byte
                        0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02,  // LEDs
                        0x95, 0x01, 0x75, 0x03, 0x91, 0x01,  // LED padding
                        0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29,
                        0x65, 0x81, 0x00,  // six keys
                        0xC0,
                    });
  return d;
}

std::vector<std::uint8_t> BootMouseDescriptor() {
  return {
      0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,  // Generic Desktop, Mouse, Application
      0x09, 0x01, 0xA1, 0x00,              // Pointer, Physical
      0x05, 0x09, 0x19, 0x01, 0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01, 0x81, 0x02,  // buttons
      0x95, 0x01, 0x75, 0x05, 0x81, 0x01,  // padding
      0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,  // X, Y
      0xC0, 0xC0,
  };
}

WithoutPermissionOverride::WithoutPermissionOverride() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved[2]{};
  if (syscall(SYS_capget, &header, saved) != 0) return;
  std::memcpy(saved_, saved, sizeof saved);
  __user_cap_data_struct reduced[2] = {saved[0], saved[1]};
  reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
  active_ = syscall(SYS_capset, &header, reduced) == 0;
}

WithoutPermissionOverride::~WithoutPermissionOverride() {
  if (!active_) return;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved[2]{};
  std::memcpy(saved, saved_, sizeof saved);
  syscall(SYS_capset, &header, saved);
}

void DeviceEnd::Answer(Firmware firmware) {
  std::lock_guard lock(mutex_);
  firmware_ = std::move(firmware);
}

void DeviceEnd::Send(const Report& report) {
  std::lock_guard lock(mutex_);
  WriteAll(deviceFd_, report);
}

std::vector<Report> DeviceEnd::Received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void DeviceEnd::HoldWrites() {
  std::lock_guard lock(mutex_);
  holding_ = true;
}

void DeviceEnd::ReleaseWrites() {
  {
    std::lock_guard lock(mutex_);
    holding_ = false;
  }
  released_.notify_all();
}

bool DeviceEnd::WriteWaiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void DeviceEnd::HangUp() {
  std::unique_lock lock(mutex_);
  gone_ = true;
  holding_ = false;
  released_.notify_all();
  // Closing the testbed's end of the node hangs it up; /dev/null takes over
  // the descriptor number, which the testbed still owns and closes later.
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, deviceFd_);
    ::close(null);
  }
}

long DeviceEnd::Take(const Report& report, int* error) {
  Firmware firmware;
  {
    std::unique_lock lock(mutex_);
    // A held write ends at the latest when a test that forgot it gives up.
    waiting_ = holding_;
    released_.wait_for(lock, std::chrono::seconds(30), [this] { return !holding_; });
    waiting_ = false;
    if (gone_) {
      *error = ENODEV;
      return -1;
    }
    received_.push_back(report);
    firmware = firmware_;
  }
  if (firmware) {
    for (const Report& reply : firmware(report)) Send(reply);
  }
  *error = 0;
  return static_cast<long>(report.size());
}

// Runs on the testbed's worker thread for every write() to a node.
gboolean Testbed::OnWrite(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer end) {
  UMockdevIoctlData* data = umockdev_ioctl_client_get_arg(client);
  Report report(data->data, data->data + data->data_len);
  int error = 0;
  endsHandedOver.load(std::memory_order_acquire);
  long result = static_cast<DeviceEnd*>(end)->Take(report, &error);
  umockdev_ioctl_client_complete(client, result, error);
  return TRUE;
}

Testbed::Testbed() : testbed_(umockdev_testbed_new()) {}

Testbed::~Testbed() {
  // This umockdev keeps the device ends of the nodes open past the testbed's
  // end; hanging them up returns their ptys to the system.
  for (Plugged& device : devices_) {
    for (Node& node : device.nodes) node.end->HangUp();
  }
  g_object_unref(testbed_);
  for (Plugged& device : devices_) {
    for (Node& node : device.nodes) g_object_unref(node.handler);
  }
}

int Testbed::Plug(const UsbDevice& device) {
  const int index = static_cast<int>(devices_.size());
  if (index >= kMaxDevices) throw std::length_error("testbed: out of USB ports");
  const int bus = 1 + index / kPortsPerBus;
  const int port = 1 + index % kPortsPerBus;

  const int interfaces =
      device.interfaceDescriptors.empty() ? device.interfaces : static_cast<int>(device.interfaceDescriptors.size());
  Plugged plugged;
  plugged.syspath = Format("%s/usb%d/%d-%d", kController, bus, bus, port);
  std::string description = Format(
      "P: %s\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
      "A: idVendor=%04x\nA: idProduct=%04x\nA: bcdDevice=%04x\nA: bNumInterfaces=%2d\n",
      plugged.syspath.c_str(), device.vendorId, device.productId, device.bcdDevice, interfaces);
  if (!device.serial.empty()) description += "A: serial=" + device.serial + "\n";
  description += "\n";

  const std::string uniq = UniqOf(device.serial);
  for (int i = 0; i < interfaces; ++i) {
    const std::vector<std::uint8_t>& descriptor =
        device.interfaceDescriptors.empty() ? device.descriptor : device.interfaceDescriptors[static_cast<std::size_t>(i)];
    const std::string interfacePath = Format("%s/%d-%d:1.%d", plugged.syspath.c_str(), bus, port, i);
    const std::string hidPath =
        Format("%s/0003:%04X:%04X.%04X", interfacePath.c_str(), device.vendorId, device.productId, nextHid_++);
    const int minor = nextHidraw_++;
    Node node;
    node.syspath = Format("%s/hidraw/hidraw%d", hidPath.c_str(), minor);
    node.devnode = Format("/dev/hidraw%d", minor);
    description += Format("P: %s\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=%02x\n"
                          "A: bInterfaceClass=03\n\n",
                          interfacePath.c_str(), i);
    description += Format("P: %s\nE: SUBSYSTEM=hid\nE: HID_ID=0003:%08X:%08X\nE: HID_NAME=Mock %04X:%04X\n",
                          hidPath.c_str(), device.vendorId, device.productId, device.vendorId, device.productId);
    description += "E: HID_UNIQ=" + uniq + "\n";
    description += "H: report_descriptor=" + Hex(descriptor) + "\n\n";
    description += Format("P: %s\nN: hidraw%d\nE: SUBSYSTEM=hidraw\nE: DEVNAME=%s\nE: MAJOR=240\nE: MINOR=%d\n\n",
                          node.syspath.c_str(), minor, node.devnode.c_str(), minor);
    plugged.nodes.push_back(std::move(node));
  }

  GError* error = nullptr;
  if (!umockdev_testbed_add_from_string(testbed_, description.c_str(), &error)) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("testbed: " + message);
  }
  for (Node& node : plugged.nodes) {
    node.end = std::make_unique<DeviceEnd>();
    node.end->deviceFd_ = umockdev_testbed_get_dev_fd(testbed_, node.devnode.c_str());
    endsHandedOver.fetch_add(1, std::memory_order_release);
    node.handler = umockdev_ioctl_base_new();
    g_signal_connect(node.handler, "handle-write", G_CALLBACK(&Testbed::OnWrite), node.end.get());
    if (!umockdev_testbed_attach_ioctl(testbed_, node.devnode.c_str(), node.handler, &error)) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("testbed: " + message);
    }
  }
  devices_.push_back(std::move(plugged));
  return index;
}

void Testbed::Unplug(int device) {
  Plugged& plugged = devices_.at(static_cast<std::size_t>(device));
  for (Node& node : plugged.nodes) {
    umockdev_testbed_uevent(testbed_, ("/sys" + node.syspath).c_str(), "remove");
    node.end->HangUp();
  }
  umockdev_testbed_remove_device(testbed_, ("/sys" + plugged.syspath).c_str());
}

DeviceEnd& Testbed::End(int device, int interfaceNumber) {
  return *devices_.at(static_cast<std::size_t>(device)).nodes.at(static_cast<std::size_t>(interfaceNumber)).end;
}

std::string Testbed::NodeFile(int device, int interfaceNumber) const {
  const Node& node =
      devices_.at(static_cast<std::size_t>(device)).nodes.at(static_cast<std::size_t>(interfaceNumber));
  gchar* root = umockdev_testbed_get_root_dir(testbed_);
  std::string file = std::string(root) + node.devnode;
  g_free(root);
  return file;
}

}  // namespace hidraw_test
