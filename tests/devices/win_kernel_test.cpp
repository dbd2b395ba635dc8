// SPDX-License-Identifier: MIT
// The Windows-shaped kernel calls over simulated devices: overlapped reads and
// writes, waits, cancellation, handles and errors.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/win/kernel.h"
#include "tests/devices/sim_fixture.h"

namespace {

using devices::Millis;

class WinKernelTest : public SimSourceTest {
 protected:
  void SetUp() override {
    SimSourceTest::SetUp();
    devices::SimDevice device = Device();
    device.interfaces[0].replyLatency = Millis(40);
    name = NameOf(sim->Plug(device));
    file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    overlapped.hEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  }

  void TearDown() override {
    CloseHandle(file);
    CloseHandle(overlapped.hEvent);
    SimSourceTest::TearDown();
  }

  std::string name;
  HANDLE file = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped = {};
  BYTE buffer[64] = {};
};

TEST_F(WinKernelTest, ReadCompletesAtOnceWhenAReportWaits) {
  sim->SendInputReport(name, {0x3F, 1, 2});
  devices::SleepFor(Millis(40));
  DWORD read = 0;
  ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, &overlapped));
  EXPECT_EQ(read, 3u);
  EXPECT_EQ(buffer[2], 2);
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 0), WAIT_OBJECT_0) << "the event is set";
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 0), WAIT_TIMEOUT) << "and resets itself";
}

TEST_F(WinKernelTest, PendingReadCompletesInTheWait) {
  DWORD read = 99;
  ASSERT_FALSE(ReadFile(file, buffer, sizeof buffer, &read, &overlapped));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_PENDING));
  EXPECT_FALSE(GetOverlappedResult(file, &overlapped, &read, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_IO_INCOMPLETE));

  sim->SendInputReport(name, {0x3F, 7});  // arrives 40 ms from now
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 30), WAIT_TIMEOUT);
  EXPECT_EQ(Elapsed(), Millis(30));
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 30), WAIT_OBJECT_0);
  EXPECT_EQ(Elapsed(), Millis(40));
  ASSERT_TRUE(GetOverlappedResult(file, &overlapped, &read, FALSE));
  EXPECT_EQ(read, 2u);
  EXPECT_EQ(buffer[1], 7);
}

TEST_F(WinKernelTest, CancelIoCompletesThePendingReadAtOnce) {
  ASSERT_FALSE(ReadFile(file, buffer, sizeof buffer, nullptr, &overlapped));
  ASSERT_TRUE(CancelIo(file));
  DWORD read = 99;
  EXPECT_FALSE(GetOverlappedResult(file, &overlapped, &read, TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_OPERATION_ABORTED));
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(Elapsed(), Millis(0));
  // The report that comes later goes to the next read, not the cancelled one.
  sim->SendInputReport(name, {0x3F, 9});
  EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, nullptr, &overlapped));
  EXPECT_EQ(WaitForSingleObject(overlapped.hEvent, 1000), WAIT_OBJECT_0) << "no stale signal";
  EXPECT_EQ(Elapsed(), Millis(40));
  EXPECT_EQ(buffer[1], 9);
}

TEST_F(WinKernelTest, WaitsOnPlainEventsAndBadHandles) {
  HANDLE set = CreateEventA(nullptr, TRUE, TRUE, nullptr);
  EXPECT_EQ(WaitForSingleObject(set, 500), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(set, 500), WAIT_OBJECT_0) << "manual reset stays set";
  ResetEvent(set);
  EXPECT_EQ(WaitForSingleObject(set, 500), WAIT_TIMEOUT);
  EXPECT_EQ(Elapsed(), Millis(500));
  ASSERT_TRUE(CloseHandle(set));
  EXPECT_FALSE(CloseHandle(set));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(WaitForSingleObject(set, 500), WAIT_FAILED);
  EXPECT_EQ(WaitForSingleObject(nullptr, 500), WAIT_FAILED);
  EXPECT_EQ(Elapsed(), Millis(500));
  EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "named"), nullptr);
}

TEST_F(WinKernelTest, ClosingTheFileCancelsItsReadAndFreesTheDevice) {
  ASSERT_FALSE(ReadFile(file, buffer, sizeof buffer, nullptr, &overlapped));
  ASSERT_TRUE(CloseHandle(file));
  EXPECT_EQ(overlapped.Internal, static_cast<ULONG_PTR>(0xC0000120));
  EXPECT_FALSE(ReadFile(file, buffer, sizeof buffer, nullptr, &overlapped));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  file = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_FLAG_OVERLAPPED, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << "exclusive use is free again";
}

TEST_F(WinKernelTest, CreateFileErrors) {
  struct Case {
    const char* name;
    DWORD share;
    DWORD error;
  };
  const std::string held = name;  // shared by the fixture's handle
  for (const Case& c : {Case{"\\\\?\\hid#none", FILE_SHARE_READ | FILE_SHARE_WRITE, ERROR_FILE_NOT_FOUND},
                        Case{held.c_str(), 0, ERROR_SHARING_VIOLATION},
                        Case{held.c_str(), FILE_SHARE_READ, ERROR_SHARING_VIOLATION}}) {
    SetLastError(0);
    EXPECT_EQ(CreateFileA(c.name, GENERIC_READ | GENERIC_WRITE, c.share, nullptr, OPEN_EXISTING,
                          FILE_FLAG_OVERLAPPED, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  SetLastError(ERROR_SHARING_VIOLATION);
  HANDLE shared = CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
  EXPECT_NE(shared, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "success clears the last error";
  CloseHandle(shared);
}

TEST_F(WinKernelTest, WriteGoesAtOnceToADeviceThatTakesIt) {
  const BYTE report[4] = {0x3F, 2, 0xAA, 0xBB};
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, report, sizeof report, &written, &overlapped));
  EXPECT_EQ(written, 4u);
  EXPECT_EQ(sim->OutputReports(name).at(0), (devices::SimReport{0x3F, 2, 0xAA, 0xBB}));
}

TEST(WinThread, LastErrorBelongsToTheThread) {
  SetLastError(ERROR_ACCESS_DENIED);
  DWORD seen = 1;
  std::thread other([&] {
    seen = GetLastError();
    SetLastError(ERROR_GEN_FAILURE);
  });
  other.join();
  EXPECT_EQ(seen, static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(WinThread, SleepRunsOnTheClock) {
  devices::UseVirtualClock();
  devices::TimePoint start = devices::Now();
  Sleep(23100);
  EXPECT_EQ(devices::Now() - start, Millis(23100));
  devices::UseMonotonicClock();
}

TEST(WinVersion, ReportsNt62) {
  OSVERSIONINFOA info = {};
  EXPECT_FALSE(GetVersionExA(&info)) << "the size must be given";
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_EQ(sizeof info, 148u);
  ASSERT_TRUE(GetVersionExA(&info));
  EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 2u);
  EXPECT_EQ(info.dwBuildNumber, 9200u);
}

}  // namespace
