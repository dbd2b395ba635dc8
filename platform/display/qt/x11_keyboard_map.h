// SPDX-License-Identifier: MIT
// What a key types without modifiers under X11, as the server's keyboard map
// says at the moment of asking (a layout switched with setxkbmap or the
// desktop's layout menu is seen at once).
#pragma once

#include <cstdint>

namespace display::qt {

// The keysym of `xKeycode` at the first shift level of the keyboard group
// that `xState` (a key event's state field) names; 0 when not under X11,
// when the key has none, or in the third and fourth groups, which the core
// keyboard map does not lay out plainly.
std::uint32_t X11UnshiftedKeysym(std::uint32_t xKeycode, std::uint32_t xState);

}  // namespace display::qt
