// SPDX-License-Identifier: MIT
// A folder of one end-to-end test's own: the program's simulated devices
// (devices.xml) and the session's runtime folder (run/) live there, so that
// the named objects, the window search and a compositor's socket of tests
// running side by side never meet.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace e2e {

// Makes the folder under /tmp, named after `name`, and points
// XDG_RUNTIME_DIR and QUILLON_HID into it. Empty when it cannot be made.
inline std::string EnterPrivateSession(const std::string& name) {
  std::string pattern = "/tmp/" + name + ".XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  const std::string runtime = pattern + "/run";
  if (mkdir(runtime.c_str(), 0700) != 0) return {};
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  setenv("QUILLON_HID", ("sim:" + pattern + "/devices.xml").c_str(), 1);
  return pattern;
}

}  // namespace e2e
