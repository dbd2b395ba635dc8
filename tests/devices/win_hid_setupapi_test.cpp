// SPDX-License-Identifier: MIT
// The Windows-shaped HID class driver and device setup calls.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <string>

#include "platform/win/hidsdi.h"
#include "platform/win/kernel.h"
#include "platform/win/setupapi.h"
#include "tests/devices/sim_fixture.h"

namespace {

class WinHidTest : public SimSourceTest {
 protected:
  HANDLE PlugAndOpen(devices::SimDevice device) {
    std::string name = NameOf(sim->Plug(device));
    return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  }
};

TEST_F(WinHidTest, AttributesAndCapabilities) {
  devices::SimDevice device = Device();
  device.versionNumber = 0x0321;
  device.interfaces[0].inputReportLength = 65;
  device.interfaces[0].outputReportLength = 0;
  HANDLE h = PlugAndOpen(device);

  HIDD_ATTRIBUTES attributes = {};
  ASSERT_TRUE(HidD_GetAttributes(h, &attributes));
  EXPECT_EQ(attributes.Size, sizeof attributes);
  EXPECT_EQ(attributes.VendorID, 0x1a2b);
  EXPECT_EQ(attributes.ProductID, 0x3c4d);
  EXPECT_EQ(attributes.VersionNumber, 0x0321);

  PHIDP_PREPARSED_DATA preparsed = nullptr;
  ASSERT_TRUE(HidD_GetPreparsedData(h, &preparsed));
  HIDP_CAPS caps;
  ASSERT_EQ(HidP_GetCaps(preparsed, &caps), HIDP_STATUS_SUCCESS);
  EXPECT_EQ(caps.InputReportByteLength, 65);
  EXPECT_EQ(caps.OutputReportByteLength, 0);
  EXPECT_TRUE(HidD_FreePreparsedData(preparsed));
  EXPECT_EQ(HidP_GetCaps(nullptr, &caps), HIDP_STATUS_INVALID_PREPARSED_DATA);

  EXPECT_TRUE(HidD_SetNumInputBuffers(h, 64));
  EXPECT_FALSE(HidD_SetNumInputBuffers(h, 1));
  EXPECT_TRUE(HidD_FlushQueue(h));
  CloseHandle(h);
  EXPECT_FALSE(HidD_GetAttributes(h, &attributes));
  EXPECT_FALSE(HidD_FlushQueue(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// The serial number is cut to the buffer, terminator included, never inside a
// surrogate pair.
TEST_F(WinHidTest, SerialNumberString) {
  struct Case {
    std::u16string serial;
    ULONG bytes;
    std::u16string want;
  };
  const Case cases[] = {
      {u"", 80, u""},
      {u"QK-0001", 80, u"QK-0001"},
      {u"ABCDEF", 8, u"ABC"},
      {u"AB\U0001F600", 8, u"AB"},
      {u"AB\U0001F600", 10, u"AB\U0001F600"},
      {u"ABC\U0001F600", 10, u"ABC"},
      {u"ABC", 7, u"AB"},
  };
  for (const Case& c : cases) {
    devices::SimDevice device = Device();
    device.serial = c.serial;
    HANDLE h = PlugAndOpen(device);
    WCHAR buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    ASSERT_TRUE(HidD_GetSerialNumberString(h, buffer, c.bytes));
    EXPECT_EQ(std::u16string(buffer), c.want);
    EXPECT_EQ(buffer[c.bytes / 2], u'#') << "nothing beyond the buffer";
    CloseHandle(h);
  }
  devices::SimDevice failing = Device();
  failing.serialState = devices::SerialState::Failing;
  HANDLE h = PlugAndOpen(failing);
  WCHAR buffer[40];
  EXPECT_FALSE(HidD_GetSerialNumberString(h, buffer, sizeof buffer));
  CloseHandle(h);
}

TEST_F(WinHidTest, DeviceInterfaceEnumeration) {
  sim->Plug(Device());
  std::string second = NameOf(sim->Plug(Device()));
  GUID hid;
  HidD_GetHidGuid(&hid);
  HDEVINFO set = SetupDiGetClassDevsA(&hid, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  sim->Plug(Device());  // the set is a snapshot

  SP_DEVICE_INTERFACE_DATA data = {};
  data.cbSize = sizeof data - 1;
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 0, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  data.cbSize = sizeof data;
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 2, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_ITEMS));
  ASSERT_TRUE(SetupDiEnumDeviceInterfaces(set, nullptr, &hid, 1, &data));
  EXPECT_TRUE(IsEqualGUID(data.InterfaceClassGuid, hid));

  DWORD size = 0;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, nullptr, 0, &size, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_A, DevicePath) + second.size() + 1);
  auto* detail = static_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(std::malloc(size));
  detail->cbSize = 5;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size, nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_USER_BUFFER));
  detail->cbSize = sizeof *detail;
  EXPECT_FALSE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size - 1, nullptr, nullptr));
  ASSERT_TRUE(SetupDiGetDeviceInterfaceDetailA(set, &data, detail, size, nullptr, nullptr));
  EXPECT_EQ(std::string(detail->DevicePath), second);
  std::free(detail);

  EXPECT_TRUE(SetupDiDestroyDeviceInfoList(set));
  EXPECT_FALSE(SetupDiDestroyDeviceInfoList(set));

  GUID other = hid;
  other.Data1 ^= 1;
  set = SetupDiGetClassDevsA(&other, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  EXPECT_FALSE(SetupDiEnumDeviceInterfaces(set, nullptr, &other, 0, &data)) << "only HID interfaces";
  SetupDiDestroyDeviceInfoList(set);
}

}  // namespace
