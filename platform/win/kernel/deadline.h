// SPDX-License-Identifier: MIT
// When a wait of so many milliseconds ends; INFINITE never does. Internal to
// platform/win.
#pragma once

#include "platform/devices/clock.h"
#include "platform/win/kernel.h"

namespace win::kernel {

inline devices::TimePoint DeadlineAfter(DWORD milliseconds) {
  return milliseconds == INFINITE ? devices::TimePoint::max()
                                  : devices::Now() + devices::Millis(milliseconds);
}

}  // namespace win::kernel
