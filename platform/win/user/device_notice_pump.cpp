#include "platform/win/device_notice_pump.h"

#include "platform/devices/device_source.h"

namespace win {

int DeviceNoticeFd() { return devices::CurrentSource().EventFd(); }

// Registrations are not kept yet: the notices are taken and dropped.
void DeliverDeviceNotices() { devices::CurrentSource().TakeEvents(); }

}  // namespace win
