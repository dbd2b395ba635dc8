// Discovery, opening and closing of the device record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "platform/win/kernel.h"
#include "tests/hid/sim_fixture.h"

namespace {

TEST(HidDeviceInit, KeepsPresetTimeoutsAndTakesDefaultsForZero) {
  struct Case {
    DWORD read, write, wantRead, wantWrite;
  };
  for (Case c : {Case{1000, 50, 1000, 50}, Case{0, 0, 600, 500}, Case{0, 70, 600, 70}}) {
    auto dev = std::make_unique<HidDevice>();
    std::memset(dev.get(), 0xA5, sizeof *dev);
    dev->dwReadTimeout = c.read;
    dev->dwWriteTimeout = c.write;
    HidDevice_Init(dev.get());
    EXPECT_EQ(dev->dwReadTimeout, c.wantRead);
    EXPECT_EQ(dev->dwWriteTimeout, c.wantWrite);
    EXPECT_EQ(dev->hDevice, nullptr);
    EXPECT_EQ(dev->bOpened, 0);
    EXPECT_EQ(dev->wBufferedBytes, 0);
    EXPECT_EQ(dev->wInputReportLength, 0);
    EXPECT_EQ(dev->wOutputReportLength, 0);
    EXPECT_EQ(dev->ovRead.hEvent, nullptr);
    EXPECT_EQ(dev->ovWrite.Internal, 0u);
    EXPECT_EQ(dev->inputBuffer[0], 0xA5) << "the input buffer is left alone";
  }
}

using HidFindDevicePathTest = SimDevicesTest;

TEST_F(HidFindDevicePathTest, MatchesTheLowerCaseIdentifierOnly) {
  devices::SimDevice device;
  device.vendorId = 0x1A;
  device.productId = 0xB00;
  std::string name = NameOf(sim->Plug(device));
  device.interfaces[0].name = "\\\\?\\HID#VID_001A&PID_0B00#7&1&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  sim->Plug(device);

  char path[HID_PATH_SIZE] = "untouched";
  ASSERT_EQ(HidFindDevicePath(0x1A, 0xB00, 0, path), HID_OK);
  EXPECT_STREQ(path, name.c_str());
  EXPECT_NE(name.find("vid_001a&pid_0b00"), std::string::npos);
  std::strcpy(path, "untouched");
  EXPECT_EQ(HidFindDevicePath(0x1A, 0xB00, 1, path), HID_ERR_OTHER);
  EXPECT_EQ(HidFindDevicePath(0x1A, 0xB01, 0, path), HID_ERR_OTHER);
  EXPECT_EQ(HidFindDevicePath(0x1A, 0xB00, 2, path), HID_ERR_OTHER);
  EXPECT_STREQ(path, "untouched");
}

TEST_F(HidFindDevicePathTest, SearchesOnlyTheFirst128Interfaces) {
  for (int i = 0; i < 129; ++i) sim->Plug(Device());
  char path[HID_PATH_SIZE];
  EXPECT_EQ(HidFindDevicePath(kVid, kPid, 127, path), HID_OK);
  EXPECT_EQ(HidFindDevicePath(kVid, kPid, 128, path), HID_ERR_OTHER);
}

TEST_F(HidFindDevicePathTest, RefusesNamesLongerThanThePathBuffer) {
  const std::string prefix = "\\\\?\\hid#vid_1a2b&pid_3c4d#";
  for (std::size_t length : {259, 260, 300}) {
    devices::SimDevice device = Device();
    device.interfaces[0].name = prefix + std::string(length - prefix.size(), 'x');
    sim->Plug(device);
  }
  char path[HID_PATH_SIZE + 64];
  std::memset(path, '#', sizeof path);
  ASSERT_EQ(HidFindDevicePath(kVid, kPid, 0, path), HID_OK);
  EXPECT_EQ(std::strlen(path), 259u);
  std::memset(path, '#', sizeof path);
  EXPECT_EQ(HidFindDevicePath(kVid, kPid, 1, path), HID_ERR_OTHER);
  EXPECT_EQ(HidFindDevicePath(kVid, kPid, 2, path), HID_ERR_OTHER);
  EXPECT_EQ(path[0], '#') << "nothing written";
}

using HidOpenDevicePathTest = SimDevicesTest;

// Who holds the interface, and what the first attempt asks for; whether the
// open succeeds, the error it leaves, and whether someone else can share the
// interface afterwards (which tells what the open asked for).
TEST_F(HidOpenDevicePathTest, ShareModes) {
  struct Case {
    devices::SimHolder holder;
    int exclusiveFirst;
    bool opens;
    DWORD lastError;
    bool othersMayShare;
  };
  const Case cases[] = {
      {devices::SimHolder::Nobody, 1, true, ERROR_SUCCESS, false},
      {devices::SimHolder::Nobody, 0, true, ERROR_SUCCESS, true},
      {devices::SimHolder::Nobody, 2, true, ERROR_SUCCESS, true},
      {devices::SimHolder::SharedUse, 1, true, ERROR_SUCCESS, true},
      {devices::SimHolder::SharedUse, 0, true, ERROR_SUCCESS, true},
      {devices::SimHolder::ExclusiveUse, 1, false, ERROR_SHARING_VIOLATION, false},
      {devices::SimHolder::ExclusiveUse, 0, false, ERROR_SHARING_VIOLATION, false},
  };
  for (const Case& c : cases) {
    std::string name = NameOf(sim->Plug(Device()));
    sim->HoldByAnotherProcess(name, c.holder);
    DWORD lastError = 12345;
    HANDLE handle = HidOpenDevicePath(name.c_str(), kVid, kPid, &lastError, c.exclusiveFirst);
    EXPECT_EQ(handle != INVALID_HANDLE_VALUE, c.opens) << name;
    EXPECT_EQ(lastError, c.lastError) << name;
    HANDLE other = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
    EXPECT_EQ(other != INVALID_HANDLE_VALUE, c.othersMayShare) << name;
    if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
}

TEST_F(HidOpenDevicePathTest, RefusesAnotherDeviceBehindTheNameAndKeepsTheOpenError) {
  devices::SimDevice stranger = Device();
  stranger.vendorId = 0x1111;
  stranger.interfaces[0].name = "\\\\?\\hid#vid_1a2b&pid_3c4d#stranger#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  sim->Plug(stranger);
  devices::SimDevice keyboard = Device();
  keyboard.interfaces[0].accessDenied = true;
  std::string keyboardName = NameOf(sim->Plug(keyboard));

  DWORD lastError = 12345;
  EXPECT_EQ(HidOpenDevicePath(stranger.interfaces[0].name.c_str(), kVid, kPid, &lastError, 1),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError, ERROR_SUCCESS);
  EXPECT_EQ(HidOpenDevicePath(keyboardName.c_str(), kVid, kPid, &lastError, 1), INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError, ERROR_ACCESS_DENIED);
  // The refused interface was closed again: it can be had exclusively.
  HANDLE again = HidOpenDevicePath(stranger.interfaces[0].name.c_str(), 0x1111, kPid, &lastError, 1);
  EXPECT_NE(again, INVALID_HANDLE_VALUE);
  CloseHandle(again);
}

using HidDeviceOpenTest = HidRecordTest;

TEST_F(HidDeviceOpenTest, OpensTakesCapabilitiesAndCloses) {
  devices::SimDevice device = Device(u"SN1");
  device.interfaces[0].inputReportLength = 65;
  device.interfaces[0].outputReportLength = 17;
  std::string name = PlugAndOpen(device);
  EXPECT_EQ(dev->bOpened, 1);
  EXPECT_EQ(dev->wInputReportLength, 65);
  EXPECT_EQ(dev->wOutputReportLength, 17);
  EXPECT_EQ(WaitForSingleObject(dev->ovRead.hEvent, 0), WAIT_TIMEOUT) << "an unsignalled event";
  EXPECT_EQ(WaitForSingleObject(dev->ovWrite.hEvent, 0), WAIT_TIMEOUT);
  // The first attempt shared nothing (deviceCount 1).
  DWORD lastError = 0;
  EXPECT_EQ(HidOpenDevicePath(name.c_str(), kVid, kPid, &lastError, 0), INVALID_HANDLE_VALUE);
  EXPECT_EQ(lastError, ERROR_SHARING_VIOLATION);

  HANDLE readEvent = dev->ovRead.hEvent;
  ASSERT_EQ(HidDevice_Close(dev.get()), HID_OK);
  EXPECT_EQ(dev->hDevice, INVALID_HANDLE_VALUE);
  EXPECT_EQ(dev->bOpened, 0);
  EXPECT_EQ(WaitForSingleObject(readEvent, 0), WAIT_FAILED) << "the events are closed";
  EXPECT_EQ(dev->wInputReportLength, 65) << "report lengths survive the close";
  EXPECT_EQ(HidDevice_Close(dev.get()), HID_ERR_NOT_OPEN);
  HANDLE free = HidOpenDevicePath(name.c_str(), kVid, kPid, &lastError, 1);
  EXPECT_NE(free, INVALID_HANDLE_VALUE) << "the device handle is closed";
  CloseHandle(free);
}

TEST_F(HidDeviceOpenTest, CloseNeedsAnOpenRecordWithAHandle) {
  EXPECT_EQ(HidDevice_Close(dev.get()), HID_ERR_NOT_OPEN);
  dev->bOpened = 1;
  EXPECT_EQ(HidDevice_Close(dev.get()), HID_ERR_SYSTEM);
  dev->hDevice = INVALID_HANDLE_VALUE;
  EXPECT_EQ(HidDevice_Close(dev.get()), HID_ERR_SYSTEM);
  EXPECT_EQ(dev->bOpened, 1) << "unchanged";
  dev->bOpened = 0;
}

TEST_F(HidDeviceOpenTest, SecondOpenIsBusyAndTheFirstConnectionKeepsWorking) {
  std::string name = PlugAndOpen(Device());
  HANDLE first = dev->hDevice;
  sim->Plug(Device());
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 0, "", 2, 2), HID_ERR_BUSY);
  EXPECT_EQ(dev->hDevice, first);

  const BYTE payload[3] = {1, 2, 3};
  EXPECT_EQ(HidDevice_Write(dev.get(), payload, 3), HID_OK);
  ASSERT_EQ(sim->OutputReports(name).size(), 1u);
  EXPECT_EQ(sim->OutputReports(name)[0][4], 3);
}

TEST_F(HidDeviceOpenTest, NoInterfaceOfTheIdentifier) {
  sim->Plug(Device());
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid + 1, 0, "", 1, 1), HID_ERR_NO_DEVICE);
  EXPECT_EQ(dev->bOpened, 0);
  EXPECT_EQ(dev->hDevice, nullptr) << "a failed open leaves the record as it was";
}

// Devices plugged in order, the wanted text and counts, and which device is
// opened (-1: none).
struct SerialCase {
  const char* what;
  std::vector<std::u16string> serials;  // u"!" stands for a failing serial query
  const char* wanted;
  int wantedIndex, deviceCount, deviceCount2;
  int opened;
};

void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.what; }

class HidDeviceOpenSerialTest : public HidRecordTest,
                                public ::testing::WithParamInterface<SerialCase> {};

TEST_P(HidDeviceOpenSerialTest, OpensTheFittingInterface) {
  const SerialCase& c = GetParam();
  std::vector<std::string> names;
  for (const std::u16string& serial : c.serials) {
    devices::SimDevice device = Device(serial);
    if (serial == u"!") device.serialState = devices::SerialState::Failing;
    names.push_back(NameOf(sim->Plug(device)));
  }
  HidStatus status = HidDevice_Open(dev.get(), kVid, kPid, c.wantedIndex, c.wanted, c.deviceCount,
                                    c.deviceCount2);
  if (c.opened < 0) {
    EXPECT_EQ(status, HID_ERR_NO_DEVICE);
    return;
  }
  ASSERT_EQ(status, HID_OK);
  // The opened interface is the one that cannot be had exclusively now.
  for (std::size_t i = 0; i < names.size(); ++i) {
    DWORD lastError = 0;
    HANDLE probe = CreateFileA(names[i].c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    lastError = GetLastError();
    EXPECT_EQ(probe == INVALID_HANDLE_VALUE, static_cast<int>(i) == c.opened) << "device " << i;
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    else EXPECT_EQ(lastError, ERROR_SHARING_VIOLATION);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HidDeviceOpenSerialTest,
    ::testing::Values(
        SerialCase{"serial", {u"AB", u"CD"}, "CD", 0, 2, 2, 1},
        SerialCase{"no such serial", {u"AB"}, "XY", 0, 1, 1, -1},
        SerialCase{"empty text takes the first without serial", {u"AB", u"", u""}, "", 0, 3, 3, 1},
        SerialCase{"one character 0", {u"", u""}, "0", 0, 2, 2, 0},
        SerialCase{"one character 1", {u"", u""}, "1", 0, 2, 2, 1},
        SerialCase{"one character not a digit reads 0", {u"", u""}, "x", 0, 2, 2, 0},
        SerialCase{"one character skips serial numbers", {u"AB", u"", u""}, "1", 0, 3, 3, 2},
        SerialCase{"one character never matches a serial", {u"7"}, "7", 0, 1, 1, -1},
        SerialCase{"failing serial query is passed over", {u"!", u""}, "", 0, 1, 1, 1},
        SerialCase{"wanted index 1", {u"", u"", u""}, "", 1, 2, 2, 1},
        SerialCase{"positions go round the device count", {u"", u"", u""}, "", 2, 2, 2, -1}),
    [](const ::testing::TestParamInfo<SerialCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST_F(HidDeviceOpenTest, HeldFirstCandidateIsBusyEvenIfALaterOneFits) {
  std::string held = NameOf(sim->Plug(Device()));
  sim->Plug(Device());
  sim->HoldByAnotherProcess(held, devices::SimHolder::ExclusiveUse);
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 0, "", 2, 2), HID_ERR_BUSY);
  EXPECT_EQ(dev->bOpened, 0);
  // With wantedIndex 1 the held one takes position 0 and the next one is opened.
  EXPECT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 1, "", 2, 2), HID_OK);
}

TEST_F(HidDeviceOpenTest, ZeroReportLengthKeepsTheEarlierDevicesValue) {
  PlugAndOpen(Device(u"AA"));
  ASSERT_EQ(dev->wOutputReportLength, 64);
  HidDevice_Close(dev.get());
  devices::SimDevice quiet = Device(u"BB");
  quiet.interfaces[0].outputReportLength = 0;
  quiet.interfaces[0].inputReportLength = 9;
  PlugAndOpen(quiet);
  EXPECT_EQ(dev->wOutputReportLength, 64);
  EXPECT_EQ(dev->wInputReportLength, 9);
}

TEST_F(HidDeviceOpenTest, AttributeQueries) {
  WORD version = 0;
  EXPECT_EQ(HidDevice_GetVersionNumber(dev.get(), &version), HID_ERR_SYSTEM);
  EXPECT_EQ(HidDevice_CheckAttributes(dev.get()), 1);
  devices::SimDevice device = Device();
  device.versionNumber = 0x0207;
  PlugAndOpen(device);
  EXPECT_EQ(HidDevice_GetVersionNumber(dev.get(), &version), HID_OK);
  EXPECT_EQ(version, 0x0207);
  EXPECT_EQ(HidDevice_CheckAttributes(dev.get()), 0);
}

}  // namespace
