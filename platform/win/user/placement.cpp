// SPDX-License-Identifier: MIT
// Centring top-level windows on the screen's work area or over another window.
#include "platform/win/placement.h"

#include <algorithm>

#include "platform/win/user/user_state.h"

namespace win {
namespace {

LONG Centred(LONG from, LONG to, LONG size, LONG areaFrom, LONG areaTo) {
  LONG at = from + (to - from - size) / 2;
  return std::max(areaFrom, std::min(at, areaTo - size));
}

}  // namespace

namespace user {

POINT CentredPosition(SIZE size, HWND over) {
  RECT area = CurrentDisplayDriver().WorkArea();
  RECT target = area;
  if (over != nullptr && IsWindowVisible(over) && !IsIconic(over)) GetWindowRect(over, &target);
  return POINT{Centred(target.left, target.right, size.cx, area.left, area.right),
               Centred(target.top, target.bottom, size.cy, area.top, area.bottom)};
}

}  // namespace user

void CentreWindow(HWND window, HWND over) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return;
  SIZE size{r.right - r.left, r.bottom - r.top};
  POINT at = user::CentredPosition(size, over);
  MoveWindow(window, at.x, at.y, size.cx, size.cy, FALSE);
}

}  // namespace win
