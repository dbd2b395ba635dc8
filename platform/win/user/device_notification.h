// SPDX-License-Identifier: MIT
// The windows registered for device notices, for the notice pump. Internal to
// platform/win.
#pragma once

#include <vector>

#include "platform/win/windef.h"

namespace win {

// The windows that want notices about interfaces of `interfaceClass`, once
// each, in the order they registered. Registrations of windows that no longer
// exist are dropped.
std::vector<HWND> DeviceNoticeRecipients(const GUID& interfaceClass);

}  // namespace win
