// SPDX-License-Identifier: MIT
// The connection to the desktop, and the process's end when it is lost.
//
// A desktop that goes away (its X server killed, its compositor crashed)
// leaves nothing to show windows on: the process ends at once, with status
// 1, whatever it was doing. Qt's Wayland client already ends the process so,
// from its own thread. Under X11, Qt and Xlib call exit() from deep inside
// one of Qt's calls, and the process's static objects would then destroy a
// toolkit that is still in use; and a wait that does not run Qt (no window
// is shown yet) would not notice at all until it ended.
#pragma once

#include "platform/devices/clock.h"

namespace display::qt {

// Follows the X connection of Qt's application, once it exists, and ends the
// process at once, without running its static objects' destructors, when it
// calls exit() with that connection broken. Without X, forgets it.
void FollowDesktopConnection();
// Stops following it: the application is about to be destroyed.
void ForgetDesktopConnection();

// Blocks as devices::PollOrSleepUntil does, and ends the process should the
// X connection be lost meanwhile, for waits in which Qt does not run.
bool PollOrSleepWatchingTheDesktop(devices::TimePoint until, devices::WaitFd fd);

}  // namespace display::qt
