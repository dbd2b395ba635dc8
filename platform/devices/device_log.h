// SPDX-License-Identifier: MIT
// What the device layer says on standard error.
//
// An access problem: an interface that is present could not be opened because
// its node's permissions refuse this user. Programs commonly show that as "no
// device", so the layer tells it, once per interface while it stays plugged
// in. The default handler writes one line naming the node and the error; a
// program that knows how access is granted to its devices may install its own.
//
// The trace: off unless enabled; one line per open, per report moved (in
// hexadecimal, report id first) and per arrival or removal notice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace devices {

struct AccessProblem {
  std::string interfaceName;  // Windows-form interface name
  std::string node;           // the device node, e.g. /dev/hidraw3
  int error = 0;              // errno of the refused open
};

using AccessProblemHandler = std::function<void(const AccessProblem&)>;

// Null restores the default handler.
void SetAccessProblemHandler(AccessProblemHandler handler);
void ReportAccessProblem(const AccessProblem& problem);

void EnableTrace(bool enabled);
bool TraceEnabled();
// One line on standard error, after "hid: ", when the trace is enabled.
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "3f 0d 47 ...": the bytes in lower-case hexadecimal, separated by blanks.
std::string HexBytes(const std::uint8_t* bytes, std::size_t length);

}  // namespace devices
