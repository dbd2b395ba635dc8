// SPDX-License-Identifier: MIT
// What the program says about its devices on standard error.
#include "app/device_messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/devices/device_log.h"

namespace {

TEST(DeviceMessagesTest, ARefusedAccessNamesTheNodeAndTheUdevRule) {
  InstallDeviceMessages();
  ::testing::internal::CaptureStderr();
  devices::ReportAccessProblem({"\\\\?\\hid#vid_1a2b&pid_3c4d&mi_01#x#{guid}", "/dev/hidraw3", EACCES});
  const std::string said = ::testing::internal::GetCapturedStderr();
  devices::SetAccessProblemHandler(nullptr);
  EXPECT_NE(said.find("/dev/hidraw3"), std::string::npos) << said;
  EXPECT_NE(said.find("vid_1a2b&pid_3c4d&mi_01"), std::string::npos);
  EXPECT_NE(said.find("Permission denied"), std::string::npos);
  EXPECT_NE(said.find("70-quillon.rules"), std::string::npos);
  EXPECT_NE(said.find("\"Device access\""), std::string::npos);
}

TEST(DeviceMessagesTest, TheDeviceTraceFollowsQuillonHidDebug) {
  for (const char* value : {"1", "0", ""}) {
    SCOPED_TRACE(value);
    setenv("QUILLON_HID_DEBUG", value, 1);
    InstallDeviceMessages();
    EXPECT_EQ(devices::TraceEnabled(), std::string(value) == "1");
  }
  unsetenv("QUILLON_HID_DEBUG");
  InstallDeviceMessages();
  EXPECT_FALSE(devices::TraceEnabled());
  devices::SetAccessProblemHandler(nullptr);
}

}  // namespace
