// SPDX-License-Identifier: MIT
#include "platform/devices/device_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

namespace devices {
namespace {

void DefaultAccessProblemHandler(const AccessProblem& problem) {
  std::fprintf(stderr, "%s: cannot open %s: %s\n", problem.node.c_str(), problem.interfaceName.c_str(),
               std::strerror(problem.error));
}

AccessProblemHandler& Handler() {
  static AccessProblemHandler handler = DefaultAccessProblemHandler;
  return handler;
}

bool& Tracing() {
  static bool enabled = false;
  return enabled;
}

}  // namespace

void SetAccessProblemHandler(AccessProblemHandler handler) {
  Handler() = handler ? std::move(handler) : AccessProblemHandler(DefaultAccessProblemHandler);
}

void ReportAccessProblem(const AccessProblem& problem) { Handler()(problem); }

void EnableTrace(bool enabled) { Tracing() = enabled; }
bool TraceEnabled() { return Tracing(); }

void Trace(const char* format, ...) {
  if (!Tracing()) return;
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(line.data(), line.size() + 1, format, again);
  va_end(again);
  std::fprintf(stderr, "hid: %s\n", line.c_str());
}

std::string HexBytes(const std::uint8_t* bytes, std::size_t length) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 3);
  for (std::size_t i = 0; i < length; ++i) {
    if (i > 0) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0xF];
  }
  return text;
}

}  // namespace devices
