// SPDX-License-Identifier: MIT
// The class library's core, as one include: objects, windows, dialogs,
// controls, drawing, data exchange, the application object and message maps,
// with the window, drawing, module and version calls beneath them.
#pragma once

#include "platform/afx/cmdtarget.h"
#include "platform/afx/controls.h"
#include "platform/afx/cstring.h"
#include "platform/afx/dc.h"
#include "platform/afx/ddx.h"
#include "platform/afx/diagnostics.h"
#include "platform/afx/dialog.h"
#include "platform/afx/gdi.h"
#include "platform/afx/ids.h"
#include "platform/afx/menu.h"
#include "platform/afx/message_map.h"
#include "platform/afx/msgbox.h"
#include "platform/afx/object.h"
#include "platform/afx/winapp.h"
#include "platform/afx/wnd.h"
#include "platform/win/resources.h"
#include "platform/win/wingdi.h"
#include "platform/win/winuser.h"
#include "platform/win/winver.h"
