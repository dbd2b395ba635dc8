// SPDX-License-Identifier: MIT
// The directory of this user's login session where named objects and the
// sockets of the window search live, so that programs of other users and other
// sessions neither see nor reach them. Internal to platform/win.
#pragma once

#include <optional>
#include <string>

namespace win::kernel {

// $XDG_RUNTIME_DIR/win32-session when XDG_RUNTIME_DIR is fit for it: an
// absolute path to a directory of this user that no one else may write to.
// Otherwise, as desktop programs do without a runtime directory, a folder in
// the user's own cache folder ($XDG_CACHE_HOME, or ~/.cache), never one in a
// place that another user could take first, and never in a home folder that
// is not this user's (root run with a user's environment leaves the user's
// home as it is). Failing that, one in the user's own runtime folder,
// /run/user/<uid>, when it is private. The folder is created with mode 0700
// when missing; an existing one must be a directory of this user (not a
// link) and is narrowed to 0700. Nothing when no such folder can be had.
// Each new reason not to use the runtime directory, or to use none, is said
// once on standard error.
std::optional<std::string> SessionDirectory();

// The folder that holds each user's runtime folder, named by user id.
inline constexpr char kUserRuntimeRoot[] = "/run/user";

// The choice that SessionDirectory makes, with the users' runtime folders
// under `runtimeRoot`, without saying anything: the folder (nothing when
// none is safe) and, when it is not the runtime directory's, why, in words
// for the user.
struct SessionDirectoryChoice {
  std::optional<std::string> path;
  std::string warning;
};
SessionDirectoryChoice ChooseSessionDirectory(const std::string& runtimeRoot);

}  // namespace win::kernel
