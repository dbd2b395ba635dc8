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
//     queue's descriptor and on standard input;
//   - each line of standard input is handed to the command handler on the
//     message loop's thread; the end of standard input posts the quit message.
#pragma once

#include <functional>
#include <string>

namespace sessiontest {

using CommandHandler = std::function<void(const std::string& line)>;

void InstallProcessDisplay(CommandHandler onCommand);

}  // namespace sessiontest
