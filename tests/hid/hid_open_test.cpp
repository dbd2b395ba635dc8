// SPDX-License-Identifier: MIT
// Discovery, opening and closing of the device record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "platform/devices/hidraw/utf8_to_utf16.h"
#include "platform/win/kernel.h"
#include "sim/capture_key_firmware.h"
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

TEST_F(HidOpenDevicePathTest, ShareModes) {
  for (const link_cases::ShareModeCase& c : link_cases::kShareModeCases) {
    std::string name = NameOf(sim->Plug(Device()));
    sim->HoldByAnotherProcess(name, c.holder);
    link_cases::ExpectShareMode(c, name);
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

class HidDeviceOpenSerialTest : public HidRecordTest,
                                public ::testing::WithParamInterface<link_cases::SerialCase> {};

TEST_P(HidDeviceOpenSerialTest, OpensTheFittingInterface) {
  std::vector<std::string> names;
  for (const std::string& serial : GetParam().serials) names.push_back(NameOf(sim->Plug(SimDeviceOf({serial}))));
  link_cases::ExpectOpened(dev.get(), GetParam(), names);
}

INSTANTIATE_TEST_SUITE_P(Cases, HidDeviceOpenSerialTest, ::testing::ValuesIn(link_cases::kSerialCases),
                         link_cases::CaseName<link_cases::SerialCase>);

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

namespace {

// The simulated device of a composite case: the system's interfaces refuse
// opens, as res/sim/capture-key.xml describes a capture key.
devices::SimDevice SimCompositeOf(const link_cases::CompositeCase& c) {
  devices::SimDevice device = Device(devices::Utf8ToUtf16(c.serial), {});
  for (std::size_t i = 0; i < c.interfaces.size(); ++i) {
    devices::SimInterface interface;
    interface.number = static_cast<int>(i);
    switch (c.interfaces[i]) {
      case link_cases::InterfaceKind::Keyboard:
        interface.inputReportLength = 9;
        interface.outputReportLength = 2;
        interface.accessDenied = true;
        break;
      case link_cases::InterfaceKind::Mouse:
        interface.inputReportLength = 4;
        interface.outputReportLength = 0;
        interface.accessDenied = true;
        break;
      case link_cases::InterfaceKind::Vendor:
        interface.firmware = "capture-key";
        interface.settings = link_cases::kTwoStepKeySettings;
        break;
    }
    device.interfaces.push_back(interface);
  }
  return device;
}

class HidCompositeTest : public SimDevicesTest, public ::testing::WithParamInterface<link_cases::CompositeCase> {};

TEST_P(HidCompositeTest, TheToolGetsTheVendorInterfaceAndTheSystemKeepsTheRest) {
  sim::RegisterCaptureKeyFirmware();
  const std::vector<std::string> names = sim->InterfaceNames(sim->Plug(SimCompositeOf(GetParam())));
  link_cases::ExpectCompositeServed(GetParam(), names,
                                    [&](std::size_t i) { return sim->OutputReports(names[i]).size(); });
}

INSTANTIATE_TEST_SUITE_P(Cases, HidCompositeTest, ::testing::ValuesIn(link_cases::kCompositeCases),
                         link_cases::CaseName<link_cases::CompositeCase>);

}  // namespace
