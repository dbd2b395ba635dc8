// SPDX-License-Identifier: MIT
#include "platform/display/qt/x11_keyboard_map.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>

namespace display::qt {

std::uint32_t X11UnshiftedKeysym(std::uint32_t xKeycode, std::uint32_t xState) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (connection == nullptr || xKeycode < 8 || xKeycode > 255) return 0;
  // The group is in bits 13 and 14 of an XKB-aware client's event state.
  const std::uint32_t group = (xState >> 13) & 3;
  if (group > 1) return 0;

  // One key's row of the map: a round trip per key press, which is no cost
  // at the pace of typing and never reads a stale map.
  xcb_get_keyboard_mapping_reply_t* reply = xcb_get_keyboard_mapping_reply(
      connection,
      xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(xKeycode), 1), nullptr);
  if (reply == nullptr) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply);
  const int count = xcb_get_keyboard_mapping_keysyms_length(reply);
  // The core map lays the groups out as (group 1 level 1, group 1 level 2,
  // group 2 level 1, ...). A key with one group keeps it in every group.
  std::uint32_t keysym = 0;
  if (static_cast<int>(2 * group) < count) keysym = keysyms[2 * group];
  if (keysym == 0 && count > 0) keysym = keysyms[0];
  free(reply);
  return keysym;
}

}  // namespace display::qt
