// SPDX-License-Identifier: MIT
// Reading the dialogs of other processes: what a test tool needs of a
// program it drives from outside. A process linked with this module answers
// further kinds of request (a dialog's controls, their texts, enabled and
// visible state, the icons they show, where they stand, and what a window's
// system menu holds) and can ask them
// through the ordinary calls of winuser.h on a window of another process:
// GetDlgItem, IsWindowEnabled, IsWindowVisible, GetWindowRect, and
// GetWindowTextA or SendMessageA with WM_GETTEXTLENGTH and WM_GETTEXT. Linking
// it is all it takes; the program as shipped leaves it out and answers only
// the window search.
#pragma once

#include <string>
#include <vector>

#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/windef.h"

namespace win::user {

namespace inspection {
// The kinds of request it adds. Text takes the room of the caller's buffer
// (in bytes, the terminator included) as its argument; WindowRect answers
// whether the window has one and, as the text, its four coordinates (32-bit,
// host order).
constexpr peer::Op DlgItem{6};
constexpr peer::Op TextLength{7};
constexpr peer::Op Text{8};
constexpr peer::Op IsEnabled{9};
constexpr peer::Op IsVisible{10};
constexpr peer::Op IconId{11};
constexpr peer::Op WindowRect{12};
constexpr peer::Op SystemMenuTexts{13};
}  // namespace inspection

// An icon handle means nothing in another process, so what crosses is the id
// of the resource the icon was loaded from (IDI_* numbers for the system's
// icons): that of the icon a static control shows (STM_GETICON), 0 when it
// shows none or one not loaded from a resource.
int RemoteGetIconResourceId(HWND control);

// The texts of a window's system menu from the top, as GetMenuStringA gives
// them ("" for a separator); none when the window has no system menu or its
// process does not answer. They cross as one text, a line per item.
std::vector<std::string> RemoteGetSystemMenuTexts(HWND window);

}  // namespace win::user
