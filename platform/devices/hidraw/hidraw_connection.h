// SPDX-License-Identifier: MIT
// An open /dev/hidrawN: non-blocking reads of one report each, writes that
// never hold the caller, and the share modes of the Windows open enforced
// among processes by advisory flock on the node (shared holders take LOCK_SH,
// an exclusive one LOCK_EX).
#pragma once

#include <memory>

#include "platform/devices/device_source.h"
#include "platform/devices/hidraw/hidraw_nodes.h"

namespace devices {

// Opens `node` for reading and writing. On failure returns null and sets
// `*error`: AccessDenied (no permission, or a node the system keeps for
// itself), SharingViolation (the lock is held in a conflicting mode), NotFound
// (the node is gone) or Other; `*systemError` receives the errno of the
// failing call, 0 when the refusal is the system's rule and no call failed.
std::unique_ptr<HidConnection> OpenHidrawNode(const HidrawNode& node, bool shareReadWrite, OpenError* error,
                                              int* systemError = nullptr);

}  // namespace devices
