// The census of devices and serial numbers, and the plain count.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "tests/hid/sim_fixture.h"

namespace {

struct Plugged {
  std::u16string serial;
  std::vector<int> interfaces;  // more than one: a composite device
};

struct CensusCase {
  const char* what;
  std::vector<Plugged> devices;
  int count;
  std::vector<std::string> entries;  // the entries written, from entry 0 on
};

void PrintTo(const CensusCase& c, std::ostream* os) { *os << c.what; }

class HidCollectSerialsTest : public SimDevicesTest,
                              public ::testing::WithParamInterface<CensusCase> {};

TEST_P(HidCollectSerialsTest, CountsDevicesAndStoresSerials) {
  const CensusCase& c = GetParam();
  for (const Plugged& p : c.devices) sim->Plug(Device(p.serial, p.interfaces));
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE];
  for (HidSerialEntry& entry : table) {
    entry.dwReserved = 0xDEADBEEF;
    std::strcpy(entry.szSerial, "old");
  }

  EXPECT_EQ(HidCollectSerials(kVid, kPid, table), c.count);
  for (int i = 0; i < HID_SERIAL_TABLE_SIZE; ++i) {
    std::string want = i < static_cast<int>(c.entries.size()) ? c.entries[i] : "old";
    EXPECT_EQ(table[i].szSerial, want) << "entry " << i;
    EXPECT_EQ(table[i].dwReserved, 0xDEADBEEF);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidCollectSerialsTest,
    ::testing::Values(
        CensusCase{"nothing", {}, 0, {}},
        CensusCase{"one device two interfaces", {{u"S", {0, 1}}}, 1, {"S"}},
        CensusCase{"two serials in order", {{u"A", {0}}, {u"B", {0}}}, 2, {"A", "B"}},
        CensusCase{"seven serials", {{u"1", {0}}, {u"2", {0}}, {u"3", {0}}, {u"4", {0}}, {u"5", {0}}, {u"6", {0}}, {u"7", {0}}},
                   6, {"1", "2", "3", "4", "5", "6"}},
        CensusCase{"one without serial", {{u"", {0}}}, 1, {""}},
        CensusCase{"two without serial", {{u"", {0}}, {u"", {0}}}, 2, {"", ""}},
        CensusCase{"composite without serial", {{u"", {0, 1}}}, 1, {""}},
        CensusCase{"two composites without serial", {{u"", {0, 1}}, {u"", {0, 1}}}, 2, {"", ""}},
        CensusCase{"serial then composite", {{u"A", {0}}, {u"", {0, 1}}}, 2, {"A", ""}},
        CensusCase{"composite then serial", {{u"", {0, 1}}, {u"A", {0}}}, 1, {""}},
        // 65 interfaces of devices with 13 each: the two-digit number 12 is read whole.
        CensusCase{"interface numbers from 10 up",
                   std::vector<Plugged>(5, {u"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}), 5,
                   {"", "", "", "", ""}}),
    [](const ::testing::TestParamInfo<CensusCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

using HidCensusTest = SimDevicesTest;

TEST_F(HidCensusTest, PassesOverHeldAndFailingInterfaces) {
  std::string held = NameOf(sim->Plug(Device(u"H")));
  sim->HoldByAnotherProcess(held, devices::SimHolder::ExclusiveUse);
  devices::SimDevice failing = Device(u"F");
  failing.serialState = devices::SerialState::Failing;
  sim->Plug(failing);
  sim->Plug(Device(u"A"));
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
  EXPECT_EQ(HidCollectSerials(kVid, kPid, table), 1);
  EXPECT_STREQ(table[0].szSerial, "A");
  // Every interface it opened was closed again.
  DWORD lastError = 0;
  HANDLE again = HidOpenDevicePath(NameOf(3).c_str(), kVid, kPid, &lastError, 1);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

// A serial text is cut to as many bytes as the serial number has UTF-16 units,
// and never inside a character.
TEST_F(HidCensusTest, CutsSerialTextsAtWholeCharacters) {
  sim->Plug(Device(u"\u00c41"));    // two units, "Ä1" takes three bytes
  sim->Plug(Device(u"a\uac00b"));  // three units, "a가b" takes five bytes
  sim->Plug(Device(u"\uac00"));    // one unit, three bytes: nothing fits
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
  EXPECT_EQ(HidCollectSerials(kVid, kPid, table), 3);
  EXPECT_STREQ(table[0].szSerial, "\xc3\x84");
  EXPECT_STREQ(table[1].szSerial, "a");
  EXPECT_STREQ(table[2].szSerial, "");
}

// Names too short to hold an interface number at indices 29 and 30 are not
// read past their end: a second interface without serial number whose name
// has the letter m at index 26 but ends right after it counts as interface 0.
TEST_F(HidCensusTest, ShortNamesAreNotReadPastTheirEnd) {
  devices::SimDevice longName = Device();
  longName.interfaces[0].name = "\\\\?\\hid#vid_1a2b&pid_3c4d&mi_07#tail";
  devices::SimDevice shortName = Device();
  shortName.interfaces[0].name = "\\\\?\\hid#vid_1a2b&pid_3c4d#m";
  devices::SimDevice shortest = Device();
  shortest.interfaces[0].name = "\\\\?\\hid#vid_1a2b&pid_3c4d";
  sim->Plug(longName);
  sim->Plug(shortName);
  sim->Plug(shortest);
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
  EXPECT_EQ(HidCollectSerials(kVid, kPid, table), 3);
}

TEST_F(HidCensusTest, PlainCountIncludesHeldInterfaces) {
  for (int i = 0; i < 5; ++i) sim->Plug(Device());
  sim->HoldByAnotherProcess(NameOf(1), devices::SimHolder::ExclusiveUse);
  sim->Plug([] {
    devices::SimDevice other = Device();
    other.productId = kPid + 1;
    return other;
  }());
  EXPECT_EQ(HidCountDevices(kVid, kPid, 0), 0u);
  EXPECT_EQ(HidCountDevices(kVid, kPid, 1), 5u);
  EXPECT_EQ(HidCountDevices(kVid, kPid, 2), 2u);
}

}  // namespace
