// SPDX-License-Identifier: MIT
#include "app/device_messages.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/devices/device_log.h"

namespace {

// Made from the device list at build time and installed with the program
// (README, "Device access").
const char kUdevRule[] = "70-quillon.rules";

void TellHowToGrantAccess(const devices::AccessProblem& problem) {
  std::fprintf(stderr,
               "quillon: no access to %s (%s): %s\n"
               "quillon: the udev rule %s gives the logged-in user access to the listed devices; "
               "see the README, \"Device access\"\n",
               problem.node.c_str(), problem.interfaceName.c_str(), std::strerror(problem.error), kUdevRule);
}

}  // namespace

void InstallDeviceMessages() {
  devices::SetAccessProblemHandler(TellHowToGrantAccess);
  const char* debug = std::getenv("QUILLON_HID_DEBUG");
  devices::EnableTrace(debug != nullptr && std::strcmp(debug, "1") == 0);
}
