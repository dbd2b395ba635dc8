// SPDX-License-Identifier: MIT
// The display of the programs that session tests start as other processes of
// the login session. It wraps the headless display, so windows behave as they
// always do, and lets the test follow and drive the process through pipes:
//   - what becomes of each top-level window is written to standard output,
//     one line each: "shown <title>", "minimised <title>", "hidden <title>",
//     "raised <title>" (activated or brought to the foreground);
//   - an activation token that another process handed on is written as
//     "token <token>";
//   - when a message loop has nothing to do (no scripted action, no clock
//     event due), "idle" is written and the wait blocks on the message
//     queue's descriptor and on standard input; a wait until a deadline
//     watches them as well without writing "idle", and on the virtual clock
//     only when the deadline is that of a caller of the window search still
//     to be heard (other processes take real time; a device event is simply
//     reached by the clock's jump);
//   - each line of standard input is handed to the command handler on the
//     message loop's thread; the end of standard input posts the quit message.
#pragma once

#include <functional>
#include <string>

#include "platform/devices/clock.h"

namespace sessiontest {

using CommandHandler = std::function<void(const std::string& line)>;

// The time-out for poll that ends at `deadline` on the monotonic clock: -1
// (none) for TimePoint::max().
int PollTimeoutUntil(devices::TimePoint deadline);

void InstallProcessDisplay(CommandHandler onCommand);

}  // namespace sessiontest
