// The directory of this user's login session where named objects and the
// sockets of the window search live, so that programs of other users and other
// sessions neither see nor reach them. Internal to platform/win.
#pragma once

#include <optional>
#include <string>

namespace win::kernel {

// $XDG_RUNTIME_DIR/win32-session, or /tmp/win32-session-<uid> when
// XDG_RUNTIME_DIR is unset or not an absolute path. Created with mode 0700 when
// missing; an existing one must be a directory of this user (not a link), and
// is narrowed to 0700. Nothing when it cannot be made so.
std::optional<std::string> SessionDirectory();

}  // namespace win::kernel
