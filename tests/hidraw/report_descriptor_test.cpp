// SPDX-License-Identifier: MIT
// Report descriptors: report lengths as the Windows capabilities give them,
// the top-level collections, and what the system leaves a program of a node.
#include "platform/devices/hidraw/report_descriptor.h"

#include <gtest/gtest.h>

#include <bitset>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/devices/hidraw/system_collections.h"
#include "tests/hidraw/hidraw_testbed.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The boot keyboard of the USB HID class definition (appendix B.1): an 8-byte input
// report and a 1-byte LED output report, without report ids.
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x08, 0x81, 0x02, 0x95, 0x01, 0x75, 0x08, 0x81, 0x01, 0x95, 0x05, 0x75, 0x01,
    0x05, 0x08, 0x19, 0x01, 0x29, 0x05, 0x91, 0x02, 0x95, 0x01, 0x75, 0x03, 0x91, 0x01, 0x95, 0x06,
    0x75, 0x08, 0x15, 0x00, 0x25, 0x65, 0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00, 0xC0,
};

struct Case {
  const char* what;
  Bytes descriptor;
  std::uint16_t input;
  std::uint16_t output;
  bool numbered;
};

const Case kCases[] = {
    {"vendor reports with id 0x3F", hidraw_test::VendorDescriptor(0x3F, 63, 63), 64, 64, true},
    {"no report ids: the id byte still counts", hidraw_test::VendorDescriptor(0, 8, 8), 9, 9, false},
    {"boot keyboard", kBootKeyboard, 9, 2, false},
    {"the largest of several reports",
     {0x75, 0x08, 0x85, 0x01, 0x95, 0x03, 0x81, 0x02, 0x85, 0x02, 0x95, 0x0A, 0x81, 0x02, 0x85, 0x03, 0x95, 0x04,
      0x91, 0x02},
     11, 5, true},
    {"items of one report add up, bits round up to bytes",
     {0x75, 0x04, 0x95, 0x01, 0x81, 0x02, 0x75, 0x08, 0x81, 0x02}, 3, 0, false},
    {"feature reports do not count", {0x75, 0x08, 0x96, 0x00, 0x01, 0xB1, 0x02}, 0, 0, false},
    {"push and pop restore the globals",
     {0x75, 0x08, 0x95, 0x02, 0xA4, 0x95, 0x10, 0x91, 0x02, 0xB4, 0x81, 0x02}, 3, 17, false},
    {"a pop without push changes nothing", {0xB4, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02}, 3, 0, false},
    {"long items are skipped",
     {0xFE, 0x02, 0x10, 0x81, 0x02, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02}, 3, 0, false},
    {"4-byte data", {0x77, 0x08, 0x00, 0x00, 0x00, 0x97, 0x05, 0x00, 0x00, 0x00, 0x81, 0x02}, 6, 0, false},
    {"a cut item ends the descriptor", {0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0x95}, 3, 0, false},
    {"a cut long item ends the descriptor", {0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xFE, 0x10, 0x00, 0x01}, 3, 0,
     false},
    {"huge reports clamp", {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02}, 0xFFFF, 0,
     false},
    {"empty", {}, 0, 0, false},
};

TEST(ReportDescriptorTest, MeasuresTheLargestReportOfEachKind) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    devices::ReportLengths lengths = devices::MeasureReports(c.descriptor.data(), c.descriptor.size());
    EXPECT_EQ(lengths.input, c.input);
    EXPECT_EQ(lengths.output, c.output);
    EXPECT_EQ(lengths.numbered, c.numbered);
  }
}

// Descriptors of real devices (descriptors/README.md says where each comes
// from). The whole lengths are those of an independent parser, the
// collections those the README lists; a node is refused when the system keeps
// every collection of it, and otherwise measured over the others.
struct RealDevice {
  const char* file;
  std::uint16_t wholeInput, wholeOutput;
  bool refused;
  std::uint16_t programInput, programOutput;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> collections;  // usage page, usage
};

const RealDevice kRealDevices[] = {
    {"apple-ir-receiver", 5, 0, false, 5, 0, {{0x0c, 0x01}}},
    {"apple-wireless-keyboard-bt", 9, 2, false, 2, 0, {{0x01, 0x06}, {0x0c, 0x01}, {0x0c, 0x01}}},
    {"cvtouch-w215", 64, 64, false, 64, 64, {{0xff00, 0x00}, {0x01, 0x02}, {0xff00, 0x00}, {0xff00, 0x00}, {0x0d, 0x04}, {0x0d, 0x0e}}},
    {"egalax-touch-7224", 64, 64, false, 64, 64, {{0x0d, 0x04}, {0x01, 0x01}, {0xff00, 0x01}, {0x0d, 0x04}, {0x0d, 0x0e}}},
    {"frtec-raptor-mach2", 64, 64, false, 64, 64, {{0x01, 0x04}}},
    {"gamesir-g7se-1010", 64, 64, false, 64, 64, {{0x01, 0x05}, {0xfff0, 0x40}}},
    {"gamesir-g7se-1082", 64, 64, false, 64, 64, {{0x01, 0x06}, {0x0c, 0x01}, {0x01, 0x02}, {0xfff0, 0x40}}},
    {"genius-gila-if0", 8, 0, false, 8, 0, {{0x01, 0x02}, {0x01, 0x80}, {0x0c, 0x01}, {0xff00, 0x01}, {0xff01, 0x01}}},
    {"genius-gila-if1", 9, 2, true, 9, 2, {{0x01, 0x06}}},
    {"genius-gila-if2", 9, 9, false, 9, 9, {{0xff00, 0xff00}}},
    {"genius-imperator-if0", 9, 2, true, 9, 2, {{0x01, 0x06}}},
    {"genius-imperator-if1", 5, 0, false, 3, 0, {{0x01, 0x02}, {0x01, 0x80}, {0x0c, 0x01}, {0xff00, 0x01}}},
    {"genius-imperator-if2", 65, 0, true, 65, 0, {{0x01, 0x06}}},
    {"holtek-keyboard-0407", 31, 0, false, 5, 0, {{0x01, 0x80}, {0x0c, 0x01}, {0x01, 0x02}, {0x01, 0x06}}},
    {"hyperx-16be", 9, 9, false, 9, 9, {{0x01, 0x02}, {0x01, 0x80}, {0x0c, 0x01}, {0xff00, 0x01}, {0xff01, 0x01}, {0x01, 0x06}, {0xff00, 0xff00}}},
    {"ite-keyboard", 9, 2, false, 3, 0, {{0xff85, 0x95}, {0x01, 0x06}, {0x0c, 0x01}, {0x01, 0x0c}, {0x88, 0x01}, {0x01, 0x80}}},
    {"lenovo-miix2-sensors", 27, 0, false, 27, 0, {{0x20, 0x01}}},
    {"logitech-bolt-c548", 9, 0, false, 5, 0, {{0x01, 0x02}, {0x0c, 0x01}, {0x01, 0x80}}},
    {"logitech-mouse-c077", 5, 0, true, 5, 0, {{0x01, 0x02}}},
    {"logitech-receiver-c52e", 9, 2, true, 9, 2, {{0x01, 0x06}}},
    {"magic-trackpad2-usb", 1388, 0, false, 1388, 0, {{0x01, 0x02}, {0x0d, 0x05}, {0xff00, 0x0c}}},
    {"mi-wireless-mouse", 4, 0, false, 2, 0, {{0x01, 0x02}, {0x0c, 0x01}}},
    {"ms-09b5-b", 21, 0, false, 21, 0, {{0x0c, 0x01}, {0x01, 0x80}, {0xff01, 0x01}, {0xff67, 0xb6}}},
    {"ms-09b5-c", 65, 65, false, 65, 65, {{0xff00, 0x01}}},
    {"ms-nano-transceiver-a", 9, 2, true, 9, 2, {{0x01, 0x06}}},
    {"ms-nano-transceiver-b", 10, 0, false, 5, 0, {{0x01, 0x02}, {0x0c, 0x01}}},
    {"ms-nano-transceiver-c", 32, 0, false, 32, 0, {{0x0c, 0x01}, {0x0c, 0x01}, {0xffbc, 0x88}, {0x01, 0x80}}},
    {"ntrig-duosense", 4095, 0, false, 4095, 0, {{0xff0b, 0x0b}, {0x0d, 0x02}, {0x0d, 0x04}, {0x01, 0x02}}},
    {"oculus-tracker-dk", 62, 0, false, 62, 0, {{0x03, 0x05}}},
    {"razer-keyboard-0233", 16, 0, false, 16, 0, {{0x01, 0x06}, {0x0c, 0x01}, {0x01, 0x80}, {0x01, 0x00}, {0x01, 0x00}}},
    {"saitek-gamepad", 7, 9, false, 7, 9, {{0x01, 0x04}}},
    {"sinowealth-keyboard-0027", 8, 0, false, 8, 0, {{0x01, 0x06}, {0x0c, 0x01}, {0xff00, 0x01}, {0xff00, 0x01}, {0xff00, 0x01}}},
    {"sony-ps3-controller", 49, 49, false, 49, 49, {{0x01, 0x04}}},
    {"sony-ps4-controller-usb", 64, 32, false, 64, 32, {{0x01, 0x05}}},
    {"steam-controller-receiver", 9, 2, true, 9, 2, {{0x01, 0x06}, {0x01, 0x02}}},
    {"switch-pro-bt", 362, 49, false, 362, 49, {{0x01, 0x05}}},
    {"wii-remote-bt", 22, 22, false, 22, 22, {{0x01, 0x05}}},
    {"xbox-elite2-bt", 55, 9, false, 55, 9, {{0x01, 0x05}, {0x01, 0x06}}},
    {"xbox-one-s-bt", 16, 9, false, 16, 9, {{0x01, 0x05}}},
};

Bytes ReadHex(const std::string& path) {
  std::ifstream in(path);
  Bytes bytes;
  unsigned value = 0;
  while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

TEST(RealDescriptorsTest, CollectionsLengthsAndWhatAProgramMayOpen) {
  for (const RealDevice& d : kRealDevices) {
    SCOPED_TRACE(d.file);
    const Bytes bytes = ReadHex(std::string(DESCRIPTORS_DIR) + "/" + d.file + ".hex");
    ASSERT_FALSE(bytes.empty());
    const devices::ReportDescriptor parsed = devices::ParseReportDescriptor(bytes.data(), bytes.size());
    EXPECT_EQ(parsed.whole.input, d.wholeInput);
    EXPECT_EQ(parsed.whole.output, d.wholeOutput);
    std::vector<std::pair<std::uint16_t, std::uint16_t>> usages;
    for (const devices::TopLevelCollection& c : parsed.collections) usages.emplace_back(c.usagePage, c.usage);
    EXPECT_EQ(usages, d.collections);

    const devices::ProgramView view = devices::ViewForPrograms(parsed);
    EXPECT_EQ(view.refused, d.refused);
    EXPECT_EQ(view.lengths.input, d.programInput);
    EXPECT_EQ(view.lengths.output, d.programOutput);
    EXPECT_EQ(view.lengths.numbered, parsed.whole.numbered);
  }
}

// Report ids as a set, for comparison.
std::bitset<256> Ids(std::initializer_list<int> ids) {
  std::bitset<256> set;
  for (int id : ids) set.set(static_cast<std::size_t>(id));
  return set;
}

TEST(RealDescriptorsTest, ReportsOfTheSystemsCollectionsAreKnownById) {
  const struct {
    const char* file;
    std::bitset<256> systemReports;
  } cases[] = {
      {"hyperx-16be", Ids({0x01, 0x08})},          // mouse and keyboard beside vendor collections
      {"holtek-keyboard-0407", Ids({0x03, 0x04})},  // mouse and keyboard beside consumer and system control
      {"egalax-touch-7224", Ids({0x01, 0x02, 0x04})},
      {"ms-09b5-c", Ids({})},                        // nothing of the system's
      {"steam-controller-receiver", Ids({})},        // all of it the system's: refused, nothing to drop
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const Bytes bytes = ReadHex(std::string(DESCRIPTORS_DIR) + "/" + c.file + ".hex");
    const devices::ProgramView view =
        devices::ViewForPrograms(devices::ParseReportDescriptor(bytes.data(), bytes.size()));
    EXPECT_EQ(view.systemReports, c.systemReports);
  }
}

TEST(ReportDescriptorTest, CollectionUsagesAndTheirReports) {
  // A keyboard whose usage carries its page in four bytes, then a vendor
  // collection whose page comes after its usage, sharing report id 2 with the
  // keyboard, and a nested collection that is no top-level one.
  const Bytes descriptor = {
      0x0B, 0x06, 0x00, 0x01, 0x00,  // Usage (Generic Desktop: Keyboard)
      0xA1, 0x01,                    // Collection (Application)
      0x85, 0x01, 0x75, 0x08, 0x95, 0x08, 0x81, 0x02,  // report 1: 8 bytes in
      0x85, 0x02, 0x95, 0x01, 0x81, 0x02,              // report 2: 1 byte in
      0xC0,
      0x09, 0x01, 0x06, 0x00, 0xFF,  // Usage (1), Usage Page (Vendor 0xFF00)
      0xA1, 0x01,                    // Collection (Application)
      0x09, 0x02, 0xA1, 0x02,        // a logical collection inside
      0x85, 0x02, 0x95, 0x03, 0x81, 0x02, 0x91, 0x02,  // report 2: 3 more bytes in, 3 out
      0xC0, 0xC0,
  };
  const devices::ReportDescriptor parsed = devices::ParseReportDescriptor(descriptor.data(), descriptor.size());
  ASSERT_EQ(parsed.collections.size(), 2u);
  EXPECT_EQ(parsed.collections[0].usagePage, 0x01);
  EXPECT_EQ(parsed.collections[0].usage, 0x06);
  EXPECT_EQ(parsed.collections[0].lengths.input, 9);
  EXPECT_EQ(parsed.collections[0].reportIds, (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(parsed.collections[1].usagePage, 0xFF00);
  EXPECT_EQ(parsed.collections[1].usage, 0x01);
  EXPECT_EQ(parsed.collections[1].lengths.input, 4);
  EXPECT_EQ(parsed.collections[1].lengths.output, 4);
  EXPECT_EQ(parsed.whole.input, 9);

  const devices::ProgramView view = devices::ViewForPrograms(parsed);
  EXPECT_FALSE(view.refused);
  EXPECT_EQ(view.lengths.input, 4);
  EXPECT_EQ(view.systemReports, Ids({1})) << "report 2 is also the vendor collection's";
}

}  // namespace
