// SPDX-License-Identifier: MIT
// The device list file "VeskPIDVID.xml" beside the executable: the models the
// tool serves, each as a DeviceListEntry "VID_hhhh&PID_hhhh".
#pragma once

#include <list>
#include <string>

#include "platform/afx/cstring.h"

// The entries in file order, duplicates included.
typedef std::list<CString> DeviceList;

// The entry of the model connected last; empty until the first connection or
// matching arrival. Nothing clears it: after a removal it still names the
// model that was connected.
extern CString g_strCurrentDevice;

// The entries of a device list file's text: the child elements of the first
// "HIDPIDVID" in the first "PIDVID", in order. Empty for a text that nests
// too deep to be parsed safely.
DeviceList DeviceListFromText(const std::string& text);

// The entries of the device list file at `path`, read as the tool reads its
// own: empty when the file is missing, too large or no regular file.
DeviceList DeviceListFromFile(const std::string& path);
