// SPDX-License-Identifier: MIT
// The device's special functions: the display names that the preset list and
// the current-key box show, and the key text that the device stores for each.
// Reading a key reply turns the key text into the display name; writing a key
// turns the display name back into the key text. Both compare in this order.
#pragma once

struct SpecialFunction {
  const char* displayName;
  const char* keyText;
};

inline constexpr SpecialFunction SpecialFunctionTable[] = {
    {"Mouse L", "ESC+A"},
    {"Mouse R", "ESC+B"},
    {"G mode A", "ESC+C"},
    {"G mode B", "ESC+D"},
    {"G mode A->>B", "ESC+E"},
    {"G mode B->>A", "ESC+F"},
};
