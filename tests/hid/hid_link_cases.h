// SPDX-License-Identifier: MIT
// Cases of the HID device link that hold whichever source the devices come
// from. The tests on simulated devices (tests/hid) and those on the hidraw
// nodes of mock USB devices (tests/hidraw) each plug the devices in their own
// way and then run the same tables and checks.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "hid/hid_device.h"
#include "platform/devices/sim/sim_source.h"
#include "platform/win/dbt.h"
#include "platform/win/hidsdi.h"
#include "platform/win/kernel.h"
#include "platform/win/winuser.h"
#include "tests/devices/sim_fixture.h"

inline void PrintTo(HidStatus status, std::ostream* os) { *os << static_cast<int>(status); }

namespace link_cases {

// A record as the tool keeps it: 1000 ms to read, 50 ms to write.
inline std::unique_ptr<HidDevice> NewToolRecord() {
  auto dev = std::make_unique<HidDevice>();
  dev->dwReadTimeout = 1000;
  dev->dwWriteTimeout = 50;
  HidDevice_Init(dev.get());
  return dev;
}

// A device of kVid/kPid: its serial number in UTF-8 (empty: none) and its
// number of HID interfaces, numbered from 0 (more than one: a composite device).
struct Plugged {
  std::string serial;
  int interfaces = 1;
};

// A serial number whose query fails; only simulated devices can have one.
inline const std::string kFailingSerial = "!";

// The census: devices plugged in order, the count, and the entries written
// from entry 0 on.
struct CensusCase {
  const char* what;
  std::vector<Plugged> devices;
  int count;
  std::vector<std::string> entries;
};

inline const std::vector<CensusCase> kCensusCases = {
    {"nothing", {}, 0, {}},
    {"one device two interfaces", {{"S", 2}}, 1, {"S"}},
    {"two serials in order", {{"A"}, {"B"}}, 2, {"A", "B"}},
    {"seven serials", {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}}, 6, {"1", "2", "3", "4", "5", "6"}},
    {"one without serial", {{""}}, 1, {""}},
    {"two without serial", {{""}, {""}}, 2, {"", ""}},
    {"composite without serial", {{"", 2}}, 1, {""}},
    {"two composites without serial", {{"", 2}, {"", 2}}, 2, {"", ""}},
    {"serial then composite", {{"A"}, {"", 2}}, 2, {"A", ""}},
    {"composite then serial", {{"", 2}, {"A"}}, 1, {""}},
    // 65 interfaces of devices with 13 each: the two-digit number 12 is read whole.
    {"interface numbers from 10 up", std::vector<Plugged>(5, {"", 13}), 5, {"", "", "", "", ""}},
    // A serial text is cut to as many bytes as the serial number has UTF-16
    // units, and never inside a character: "Ä1" (two units, three bytes),
    // "a가b" (three units, five bytes), "가" (one unit, three bytes).
    {"serials cut at whole characters", {{"\u00c4" "1"}, {"a\uac00" "b"}, {"\uac00"}}, 3, {"\u00c4", "a", ""}},
};

// Takes the census into a table whose entries hold "old" and checks the count
// and which entries were written; the first word of an entry is never touched.
inline void ExpectCensus(const CensusCase& c) {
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

// HidDevice_Open: single-interface devices with these serial numbers plugged
// in order, the wanted text and counts, and which device is opened (-1: none).
struct SerialCase {
  const char* what;
  std::vector<std::string> serials;
  const char* wanted;
  int wantedIndex, deviceCount, deviceCount2;
  int opened;
};

inline const std::vector<SerialCase> kSerialCases = {
    {"serial", {"AB", "CD"}, "CD", 0, 2, 2, 1},
    {"no such serial", {"AB"}, "XY", 0, 1, 1, -1},
    {"empty text takes the first without serial", {"AB", "", ""}, "", 0, 3, 3, 1},
    {"one character 0", {"", ""}, "0", 0, 2, 2, 0},
    {"one character 1", {"", ""}, "1", 0, 2, 2, 1},
    {"one character not a digit reads 0", {"", ""}, "x", 0, 2, 2, 0},
    {"one character skips serial numbers", {"AB", "", ""}, "1", 0, 3, 3, 2},
    {"one character never matches a serial", {"7"}, "7", 0, 1, 1, -1},
    {"failing serial query is passed over", {kFailingSerial, ""}, "", 0, 1, 1, 1},
    {"wanted index 1", {"", "", ""}, "", 1, 2, 2, 1},
    {"positions go round the device count", {"", "", ""}, "", 2, 2, 2, -1},
};

// Opens `dev` as the case asks, with the devices' interfaces named by `names`
// in plug order, and checks which of them it opened.
inline void ExpectOpened(HidDevice* dev, const SerialCase& c, const std::vector<std::string>& names) {
  HidStatus status = HidDevice_Open(dev, kVid, kPid, c.wantedIndex, c.wanted, c.deviceCount, c.deviceCount2);
  if (c.opened < 0) {
    EXPECT_EQ(status, HID_ERR_NO_DEVICE);
    return;
  }
  ASSERT_EQ(status, HID_OK);
  // The opened interface is the one that cannot be had exclusively now.
  for (std::size_t i = 0; i < names.size(); ++i) {
    HANDLE probe = CreateFileA(names[i].c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OVERLAPPED, nullptr);
    DWORD lastError = GetLastError();
    EXPECT_EQ(probe == INVALID_HANDLE_VALUE, static_cast<int>(i) == c.opened) << "device " << i;
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    else EXPECT_EQ(lastError, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
}

// HidOpenDevicePath: who else holds the interface, and what the first attempt
// asks for; whether the open succeeds, the error it leaves, and whether
// someone else can share the interface afterwards (which tells what the open
// asked for).
struct ShareModeCase {
  devices::SimHolder holder;
  int exclusiveFirst;
  bool opens;
  DWORD lastError;
  bool othersMayShare;
};

inline const ShareModeCase kShareModeCases[] = {
    {devices::SimHolder::Nobody, 1, true, ERROR_SUCCESS, false},
    {devices::SimHolder::Nobody, 0, true, ERROR_SUCCESS, true},
    {devices::SimHolder::Nobody, 2, true, ERROR_SUCCESS, true},
    {devices::SimHolder::SharedUse, 1, true, ERROR_SUCCESS, true},
    {devices::SimHolder::SharedUse, 0, true, ERROR_SUCCESS, true},
    {devices::SimHolder::ExclusiveUse, 1, false, ERROR_SHARING_VIOLATION, false},
    {devices::SimHolder::ExclusiveUse, 0, false, ERROR_SHARING_VIOLATION, false},
};

// Runs the case on the interface `name`, which the case's holder holds.
inline void ExpectShareMode(const ShareModeCase& c, const std::string& name) {
  DWORD lastError = 12345;
  HANDLE handle = HidOpenDevicePath(name.c_str(), kVid, kPid, &lastError, c.exclusiveFirst);
  EXPECT_EQ(handle != INVALID_HANDLE_VALUE, c.opens) << name;
  EXPECT_EQ(lastError, c.lastError) << name;
  HANDLE other = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  EXPECT_EQ(other != INVALID_HANDLE_VALUE, c.othersMayShare) << name;
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

// Composite devices as real capture keys are: besides the interface that
// speaks the device's reports (id 0x3F, 64 bytes each way), a boot keyboard
// (input 9, output 2 bytes) or mouse (input 4) that the system keeps for
// itself, so that opening it for reading and writing is refused.
enum class InterfaceKind { Keyboard, Mouse, Vendor };

struct CompositeCase {
  const char* what;
  std::string serial;  // empty: the device has none
  std::vector<InterfaceKind> interfaces;  // numbered from 0
};

inline const std::vector<CompositeCase> kCompositeCases = {
    {"keyboard then vendor", "QK1", {InterfaceKind::Keyboard, InterfaceKind::Vendor}},
    {"keyboard then vendor without serial", "", {InterfaceKind::Keyboard, InterfaceKind::Vendor}},
    {"vendor then keyboard", "QK1", {InterfaceKind::Vendor, InterfaceKind::Keyboard}},
    {"vendor then keyboard without serial", "", {InterfaceKind::Vendor, InterfaceKind::Keyboard}},
    {"mouse keyboard vendor", "QK1", {InterfaceKind::Mouse, InterfaceKind::Keyboard, InterfaceKind::Vendor}},
    {"mouse keyboard vendor without serial", "",
     {InterfaceKind::Mouse, InterfaceKind::Keyboard, InterfaceKind::Vendor}},
};

// A capture key of the two-step variant that holds the key bytes 01 0F: its
// firmware settings, the key get frame and the device's reply to it.
inline const devices::SimFirmwareSettings kTwoStepKeySettings = {
    {"variant", "two-step"}, {"key", "01 0f 00 00 00 00 00 00"}};
inline constexpr BYTE kKeyGetFrame[13] = {0x47, 0x43, 0x4B, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0xD6};
inline constexpr BYTE kKeyGetReply[13] = {0x47, 0x43, 0x4B, 0x01, 0x01, 0x0F, 0, 0, 0, 0, 0, 0, 0xE6};

// Device notices as windows of the class "NoticeRecorder" receive them.
struct Notice {
  HWND window;
  WPARAM code;
  std::string name;
};

inline std::vector<Notice> notices;

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DEVICECHANGE) {
    auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    EXPECT_EQ(header->dbch_devicetype, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
    auto* notice = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_A*>(lParam);
    std::string name = notice->dbcc_name;
    EXPECT_EQ(notice->dbcc_size, offsetof(DEV_BROADCAST_DEVICEINTERFACE_A, dbcc_name) + name.size() + 1);
    GUID hid;
    HidD_GetHidGuid(&hid);
    EXPECT_TRUE(IsEqualGUID(notice->dbcc_classguid, hid));
    notices.push_back({hwnd, wParam, name});
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Registers the class (once per process; later calls find it taken) and
// forgets the notices recorded so far.
inline void StartRecordingNotices() {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = RecordingProc;
  windowClass.lpszClassName = "NoticeRecorder";
  RegisterClassA(&windowClass);
  notices.clear();
}

inline HWND NewRecordingWindow() {
  return CreateWindowExA(0, "NoticeRecorder", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Takes the census of the case's device, which is plugged in with its
// interfaces named by `names` (in interface order) and the capture key's
// firmware behind its vendor interface, opens it as the tool does and runs one
// key get frame through `dev` (the tool's record unless a test needs other
// time-outs); `received(i)` tells how many reports interface i took.
inline void ExpectCompositeServed(const CompositeCase& c, const std::vector<std::string>& names,
                                  const std::function<std::size_t(std::size_t)>& received,
                                  std::unique_ptr<HidDevice> dev = NewToolRecord()) {
  ASSERT_EQ(names.size(), c.interfaces.size());
  HidSerialEntry table[HID_SERIAL_TABLE_SIZE] = {};
  const int count = HidCollectSerials(kVid, kPid, table);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(table[0].szSerial, c.serial);

  ASSERT_EQ(HidDevice_Open(dev.get(), kVid, kPid, 0, table[0].szSerial, count, count), HID_OK);
  EXPECT_EQ(dev->wInputReportLength, 64);
  EXPECT_EQ(dev->wOutputReportLength, 64);
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    HANDLE probe = CreateFileA(names[i].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    const DWORD lastError = GetLastError();
    EXPECT_EQ(probe, INVALID_HANDLE_VALUE);
    if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
    // The tool holds its interface without sharing; the system keeps the others.
    const bool vendor = c.interfaces[i] == InterfaceKind::Vendor;
    EXPECT_EQ(lastError, static_cast<DWORD>(vendor ? ERROR_SHARING_VIOLATION : ERROR_ACCESS_DENIED));
  }

  ASSERT_EQ(HidDevice_Write(dev.get(), kKeyGetFrame, sizeof kKeyGetFrame), HID_OK);
  BYTE reply[sizeof kKeyGetReply] = {};
  DWORD got = 0;
  EXPECT_EQ(HidDevice_Read(dev.get(), reply, sizeof reply, &got), HID_OK);
  ASSERT_EQ(got, sizeof reply);
  EXPECT_EQ(std::memcmp(reply, kKeyGetReply, sizeof reply), 0);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(received(i), c.interfaces[i] == InterfaceKind::Vendor ? 1u : 0u) << "interface " << i;
  }
  EXPECT_EQ(HidDevice_Close(dev.get()), HID_OK);
}

inline void PrintTo(const CensusCase& c, std::ostream* os) { *os << c.what; }
inline void PrintTo(const CompositeCase& c, std::ostream* os) { *os << c.what; }
inline void PrintTo(const SerialCase& c, std::ostream* os) { *os << c.what; }

// Test names made from the cases' descriptions.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.what;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

}  // namespace link_cases
