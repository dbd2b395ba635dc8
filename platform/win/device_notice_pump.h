// SPDX-License-Identifier: MIT
// How device arrival and removal notices reach the windows registered with
// RegisterDeviceNotificationA: the message loop polls DeviceNoticeFd() (when it
// is not -1) alongside its other inputs, and calls DeliverDeviceNotices() on
// each turn; that sends WM_DEVICECHANGE to every registered window whose filter
// matches, as Windows does.
#pragma once

namespace win {

int DeviceNoticeFd();
void DeliverDeviceNotices();

}  // namespace win
