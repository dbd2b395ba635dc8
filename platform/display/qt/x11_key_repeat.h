// SPDX-License-Identifier: MIT
// Held keys under X11.
//
// By default the X server reports a held key as release/press pairs, and Qt
// can tell them from real releases only when both have already arrived when
// it looks, which they often have not. Windows reports a held key as
// repeated key-downs alone, and a program that counts key-ups (a capture
// dialog closes a step on each) must not see the fake ones. XKB's detectable
// auto-repeat makes the server send the repeated presses alone.
#pragma once

namespace display::qt {

// Asks for detectable auto-repeat on Qt's X connection; does nothing on other
// platforms. False when the server refused it.
bool UseDetectableAutoRepeat();

}  // namespace display::qt
