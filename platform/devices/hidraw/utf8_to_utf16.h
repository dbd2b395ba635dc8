// SPDX-License-Identifier: MIT
// Serial numbers come from sysfs as UTF-8 (the kernel converts the device's
// UTF-16 string); the HID calls hand them out as UTF-16 again.
#pragma once

#include <string>
#include <string_view>

namespace devices {

// Each malformed or cut-off sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace devices
