// SPDX-License-Identifier: MIT
// The list view ("SysListView32") in report view: columns, rows of texts,
// row states (selected, focused) with LVN_ITEMCHANGED notices to the parent
// for every change of a row's state, by the user or by the program, and the
// row shown at the top. The user moves the focus and the selection with the
// mouse and the keyboard as on Windows: a click, Ctrl+click, the arrows,
// Home, End, Page Up and Page Down (with Ctrl: the focus alone), Space and
// Ctrl+Space; the focused row is scrolled into view.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/win/commctrl.h"
#include "platform/win/user/controls/controls.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

struct Column {
  std::string heading;
  int format = LVCFMT_LEFT;
  int width = 0;
};

struct Row {
  std::vector<std::string> texts;  // one per column, the first being the row's own
  UINT state = 0;
  LPARAM param = 0;
};

struct ListView {
  std::vector<Column> columns;
  std::vector<Row> rows;
  DWORD extendedStyle = 0;
  int selectedColumn = -1;
  int topIndex = 0;  // the row shown first
};

std::map<HWND, ListView>& Lists() {
  static std::map<HWND, ListView> lists;
  return lists;
}

bool SingleSelection(HWND hwnd) { return (GetWindowLongPtrA(hwnd, GWL_STYLE) & LVS_SINGLESEL) != 0; }

bool ControlHeld() { return GetKeyState(VK_CONTROL) < 0; }

// Where the rows stand: each one line of its dialog's font high, below a
// heading of one line with two pixels of padding above and below, inside a
// frame of one pixel (two for a sunken edge). A vertical scroll bar shows
// when the rows do not fit, a horizontal one when the columns do not; a page
// is the rows that fit whole beside and above them, and Page Up and Page
// Down move by it.
struct Geometry {
  int rowHeight = 1;
  int headingHeight = 0;
  int perPage = 1;
  bool verticalBar = false;
  bool horizontalBar = false;
};

Geometry GeometryOf(HWND hwnd) {
  Window* w = Find(hwnd);
  Window* parent = w ? Find(w->parent) : nullptr;
  Geometry g;
  g.rowHeight = parent && parent->dialog
                    ? parent->dialog->baseY
                    : CurrentDisplayDriver().MeasureFont("MS Shell Dlg", 8, FW_NORMAL).charHeight;
  g.rowHeight = std::max(g.rowHeight, 1);
  if (w == nullptr) return g;
  g.headingHeight = (w->style & LVS_NOCOLUMNHEADER) ? 0 : g.rowHeight + 4;
  int frame = (w->exStyle & WS_EX_CLIENTEDGE) ? 2 : (w->style & WS_BORDER) ? 1 : 0;
  int width = (w->rect.right - w->rect.left) - 2 * frame;
  int height = (w->rect.bottom - w->rect.top) - 2 * frame - g.headingHeight;
  auto it = Lists().find(hwnd);
  if (it != Lists().end()) {
    const ListView& list = it->second;
    int rowsHeight = static_cast<int>(list.rows.size()) * g.rowHeight;
    int columnsWidth = 0;
    for (const Column& column : list.columns) columnsWidth += column.width;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    g.verticalBar = rowsHeight > height;
    g.horizontalBar = columnsWidth > width - (g.verticalBar ? bar : 0);
    if (g.horizontalBar) {
      height -= GetSystemMetrics(SM_CYHSCROLL);
      g.verticalBar = rowsHeight > height;
    }
  }
  g.perPage = std::max(height / g.rowHeight, 1);
  return g;
}

// The scroll bars shown are the window's WS_VSCROLL and WS_HSCROLL styles,
// as on Windows; they change with the rows, the columns and the size.
void ShowScrollBars(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  Geometry g = GeometryOf(hwnd);
  DWORD style = (w->style & ~(WS_VSCROLL | WS_HSCROLL)) | (g.verticalBar ? WS_VSCROLL : 0) |
                (g.horizontalBar ? WS_HSCROLL : 0);
  if (style == w->style) return;
  w->style = style;
  Notify(hwnd, WindowChange::Style);
}

// Scrolls so that `top` is the first row shown, as far as the rows go.
void ScrollToRow(HWND hwnd, int top) {
  auto it = Lists().find(hwnd);
  if (it == Lists().end()) return;
  ListView& list = it->second;
  int last = std::max(static_cast<int>(list.rows.size()) - GeometryOf(hwnd).perPage, 0);
  top = std::clamp(top, 0, last);
  if (top == list.topIndex) return;
  list.topIndex = top;
  Notify(hwnd, WindowChange::Content);
}

void EnsureVisible(HWND hwnd, int item) {
  auto it = Lists().find(hwnd);
  if (it == Lists().end() || item < 0 || item >= static_cast<int>(it->second.rows.size())) return;
  int top = it->second.topIndex;
  int perPage = GeometryOf(hwnd).perPage;
  if (item < top) {
    ScrollToRow(hwnd, item);
  } else if (item >= top + perPage) {
    ScrollToRow(hwnd, item - perPage + 1);
  }
}

std::string& TextSlot(Row& row, int subItem) {
  if (row.texts.size() <= static_cast<std::size_t>(subItem)) row.texts.resize(subItem + 1);
  return row.texts[static_cast<std::size_t>(subItem)];
}

void NotifyChanged(HWND hwnd, int item, UINT oldState, UINT newState, LPARAM param) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  NMLISTVIEW nm{};
  nm.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(w->id), LVN_ITEMCHANGED};
  nm.iItem = item;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = LVIF_STATE;
  nm.lParam = param;
  SendMessageA(w->parent, WM_NOTIFY, static_cast<WPARAM>(w->id), reinterpret_cast<LPARAM>(&nm));
}

// Changes one row's state bits and tells the parent. The list may change
// under the parent's handler; the row is looked up afresh each time.
void ChangeState(HWND hwnd, int item, UINT state, UINT mask) {
  auto it = Lists().find(hwnd);
  if (it == Lists().end() || item < 0 || item >= static_cast<int>(it->second.rows.size())) return;
  Row& row = it->second.rows[static_cast<std::size_t>(item)];
  UINT oldState = row.state;
  UINT newState = (oldState & ~mask) | (state & mask);
  if (newState == oldState) return;
  row.state = newState;
  LPARAM param = row.param;
  Notify(hwnd, WindowChange::Content);
  NotifyChanged(hwnd, item, oldState, newState, param);
}

// A row that becomes selected (single selection) or focused takes that state
// from every other row first.
void SetState(HWND hwnd, int item, UINT state, UINT mask) {
  UINT exclusive = LVIS_FOCUSED | (SingleSelection(hwnd) ? LVIS_SELECTED : 0);
  UINT taken = state & mask & exclusive;
  if (taken != 0) {
    for (int i = 0;; ++i) {
      auto it = Lists().find(hwnd);
      if (it == Lists().end() || i >= static_cast<int>(it->second.rows.size())) break;
      if (i != item && (it->second.rows[static_cast<std::size_t>(i)].state & taken)) {
        ChangeState(hwnd, i, 0, taken);
      }
    }
  }
  ChangeState(hwnd, item, state, mask);
}

LRESULT InsertRow(HWND hwnd, ListView& list, const LVITEMA* item) {
  if (item == nullptr || item->iSubItem != 0) return -1;
  int at = std::clamp(item->iItem, 0, static_cast<int>(list.rows.size()));
  Row row;
  if ((item->mask & LVIF_TEXT) && item->pszText) row.texts.push_back(item->pszText);
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
  list.rows.insert(list.rows.begin() + at, row);
  Notify(hwnd, WindowChange::Content);
  ShowScrollBars(hwnd);
  if ((item->mask & LVIF_STATE) && (item->state & item->stateMask)) {
    SetState(hwnd, at, item->state, item->stateMask);
  }
  return at;
}

LRESULT GetRow(ListView& list, LVITEMA* item) {
  if (item == nullptr || item->iItem < 0 || item->iItem >= static_cast<int>(list.rows.size())) {
    return FALSE;
  }
  Row& row = list.rows[static_cast<std::size_t>(item->iItem)];
  if (item->mask & LVIF_TEXT) CopyText(TextSlot(row, item->iSubItem), item->pszText, item->cchTextMax);
  if (item->mask & LVIF_STATE) item->state = row.state & item->stateMask;
  if (item->mask & LVIF_PARAM) item->lParam = row.param;
  return TRUE;
}

LRESULT SetRow(HWND hwnd, ListView& list, const LVITEMA* item) {
  if (item == nullptr || item->iItem < 0 || item->iItem >= static_cast<int>(list.rows.size())) {
    return FALSE;
  }
  Row& row = list.rows[static_cast<std::size_t>(item->iItem)];
  if (item->mask & LVIF_TEXT) TextSlot(row, item->iSubItem) = item->pszText ? item->pszText : "";
  if (item->mask & LVIF_PARAM) row.param = item->lParam;
  Notify(hwnd, WindowChange::Content);
  if (item->mask & LVIF_STATE) SetState(hwnd, item->iItem, item->state, item->stateMask);
  return TRUE;
}

LRESULT InsertColumn(HWND hwnd, ListView& list, int index, const LVCOLUMNA* column) {
  if (column == nullptr) return -1;
  int at = std::clamp(index, 0, static_cast<int>(list.columns.size()));
  Column c;
  if ((column->mask & LVCF_TEXT) && column->pszText) c.heading = column->pszText;
  if (column->mask & LVCF_FMT) c.format = column->fmt;
  if (column->mask & LVCF_WIDTH) c.width = column->cx;
  list.columns.insert(list.columns.begin() + at, c);
  Notify(hwnd, WindowChange::Content);
  ShowScrollBars(hwnd);
  return at;
}

LRESULT GetColumn(ListView& list, int index, LVCOLUMNA* column) {
  if (column == nullptr || index < 0 || index >= static_cast<int>(list.columns.size())) return FALSE;
  const Column& c = list.columns[static_cast<std::size_t>(index)];
  if (column->mask & LVCF_TEXT) CopyText(c.heading, column->pszText, column->cchTextMax);
  if (column->mask & LVCF_FMT) column->fmt = c.format;
  if (column->mask & LVCF_WIDTH) column->cx = c.width;
  if (column->mask & LVCF_SUBITEM) column->iSubItem = index;
  return TRUE;
}

// Report-view rows are scrolled by whole lines: `dy` pixels, rounded to the
// nearest line.
void Scroll(HWND hwnd, int dy) {
  auto it = Lists().find(hwnd);
  if (it == Lists().end()) return;
  int line = GeometryOf(hwnd).rowHeight;
  int lines = (dy + (dy < 0 ? -line / 2 : line / 2)) / line;
  ScrollToRow(hwnd, it->second.topIndex + lines);
}

LRESULT RowRect(HWND hwnd, const ListView& list, int item, RECT* rect) {
  if (rect == nullptr || item < 0 || item >= static_cast<int>(list.rows.size())) return FALSE;
  Geometry g = GeometryOf(hwnd);
  int width = 0;
  for (const Column& column : list.columns) width += column.width;
  int top = g.headingHeight + (item - list.topIndex) * g.rowHeight;
  *rect = RECT{0, top, width, top + g.rowHeight};
  return TRUE;
}

LRESULT NextRow(const ListView& list, int start, UINT flags) {
  UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
  for (int i = std::max(start + 1, 0); i < static_cast<int>(list.rows.size()); ++i) {
    if ((list.rows[static_cast<std::size_t>(i)].state & wanted) == wanted) return i;
  }
  return -1;
}

// A click on row `item`: it alone is selected and focused. With Ctrl, a
// selected row is deselected instead and keeps the focus.
void ClickRow(HWND hwnd, int item) {
  SetFocus(hwnd);
  auto it = Lists().find(hwnd);
  if (it == Lists().end() || item < 0 || item >= static_cast<int>(it->second.rows.size())) return;
  if (ControlHeld() && (it->second.rows[static_cast<std::size_t>(item)].state & LVIS_SELECTED)) {
    SetState(hwnd, item, LVIS_FOCUSED, LVIS_FOCUSED);
    ChangeState(hwnd, item, 0, LVIS_SELECTED);
  } else {
    SetState(hwnd, item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  EnsureVisible(hwnd, item);
}

// A click below the rows deselects them all (with Ctrl, nothing changes); the
// focus stays on its row.
void ClickBelowRows(HWND hwnd) {
  SetFocus(hwnd);
  if (ControlHeld()) return;
  for (int i = 0;; ++i) {
    auto it = Lists().find(hwnd);
    if (it == Lists().end() || i >= static_cast<int>(it->second.rows.size())) break;
    ChangeState(hwnd, i, 0, LVIS_SELECTED);
  }
}

// The row that a navigation key moves the focus to, or -1 for a key that
// does not move it.
int RowAfterKey(HWND hwnd, const ListView& list, WPARAM key) {
  int count = static_cast<int>(list.rows.size());
  int focused = static_cast<int>(NextRow(list, -1, LVNI_FOCUSED));
  int perPage = GeometryOf(hwnd).perPage;
  int top = std::clamp(list.topIndex, 0, count - 1);
  int bottom = std::min(top + perPage - 1, count - 1);
  switch (key) {
    case VK_UP: return focused < 0 ? 0 : std::max(focused - 1, 0);
    case VK_DOWN: return focused < 0 ? 0 : std::min(focused + 1, count - 1);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    // The first key goes to the edge of the rows shown, the next a page on.
    case VK_PRIOR:
      if (focused < 0) return top;
      return focused > top ? top : std::max(focused - (perPage - 1), 0);
    case VK_NEXT:
      if (focused < 0) return bottom;
      return focused < bottom ? bottom : std::min(focused + (perPage - 1), count - 1);
    default: return -1;
  }
}

void KeyDown(HWND hwnd, WPARAM key) {
  auto it = Lists().find(hwnd);
  if (it == Lists().end() || it->second.rows.empty()) return;
  const ListView& list = it->second;
  const bool control = ControlHeld();
  if (key == VK_SPACE) {
    // Space selects the focused row; Ctrl+Space turns its selection over.
    int focused = static_cast<int>(NextRow(list, -1, LVNI_FOCUSED));
    if (focused < 0) return;
    bool selected = (list.rows[static_cast<std::size_t>(focused)].state & LVIS_SELECTED) != 0;
    SetState(hwnd, focused, control && selected ? 0 : LVIS_SELECTED, LVIS_SELECTED);
    return;
  }
  int target = RowAfterKey(hwnd, list, key);
  if (target < 0) return;
  // With Ctrl the focus moves alone and the selection stays where it is.
  UINT states = control ? LVIS_FOCUSED : LVIS_SELECTED | LVIS_FOCUSED;
  SetState(hwnd, target, states, states);
  EnsureVisible(hwnd, target);
}

}  // namespace

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCDESTROY) {
    Lists().erase(hwnd);
    return 0;
  }
  ListView& list = Lists()[hwnd];
  switch (message) {
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(list.rows.size());
    case LVM_INSERTITEMA: return InsertRow(hwnd, list, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_DELETEITEM: {
      int item = static_cast<int>(wParam);
      if (item < 0 || item >= static_cast<int>(list.rows.size())) return FALSE;
      list.rows.erase(list.rows.begin() + item);
      Notify(hwnd, WindowChange::Content);
      ShowScrollBars(hwnd);
      ScrollToRow(hwnd, list.topIndex);  // fewer rows may not fill the page from there
      return TRUE;
    }
    case LVM_DELETEALLITEMS:
      list.rows.clear();
      list.topIndex = 0;
      Notify(hwnd, WindowChange::Content);
      ShowScrollBars(hwnd);
      return TRUE;
    case LVM_GETITEMA: return GetRow(list, reinterpret_cast<LVITEMA*>(lParam));
    case LVM_SETITEMA: return SetRow(hwnd, list, reinterpret_cast<const LVITEMA*>(lParam));
    case LVM_GETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      int index = static_cast<int>(wParam);
      if (item == nullptr) return 0;
      if (index < 0 || index >= static_cast<int>(list.rows.size())) {
        return CopyText("", item->pszText, item->cchTextMax);
      }
      return CopyText(TextSlot(list.rows[static_cast<std::size_t>(index)], item->iSubItem),
                      item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMTEXTA: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      int index = static_cast<int>(wParam);
      if (item == nullptr || index < 0 || index >= static_cast<int>(list.rows.size())) return FALSE;
      TextSlot(list.rows[static_cast<std::size_t>(index)], item->iSubItem) =
          item->pszText ? item->pszText : "";
      Notify(hwnd, WindowChange::Content);
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (item == nullptr) return FALSE;
      int index = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (index == -1) {
        for (int i = 0; i < static_cast<int>(Lists()[hwnd].rows.size()); ++i) {
          ChangeState(hwnd, i, item->state, item->stateMask);
        }
      } else {
        SetState(hwnd, index, item->state, item->stateMask);
      }
      return TRUE;
    }
    case LVM_GETITEMSTATE: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(list.rows.size())) return 0;
      return list.rows[static_cast<std::size_t>(index)].state & static_cast<UINT>(lParam);
    }
    case LVM_GETNEXTITEM:
      return NextRow(list, static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(list.rows.begin(), list.rows.end(),
                           [](const Row& r) { return (r.state & LVIS_SELECTED) != 0; });
    case LVM_INSERTCOLUMNA:
      return InsertColumn(hwnd, list, static_cast<int>(wParam), reinterpret_cast<const LVCOLUMNA*>(lParam));
    case LVM_GETCOLUMNA: return GetColumn(list, static_cast<int>(wParam), reinterpret_cast<LVCOLUMNA*>(lParam));
    case LVM_DELETECOLUMN: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(list.columns.size())) return FALSE;
      list.columns.erase(list.columns.begin() + index);
      for (Row& row : list.rows) {
        if (static_cast<int>(row.texts.size()) > index) row.texts.erase(row.texts.begin() + index);
      }
      Notify(hwnd, WindowChange::Content);
      ShowScrollBars(hwnd);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      int index = static_cast<int>(wParam);
      if (index < 0 || index >= static_cast<int>(list.columns.size())) return 0;
      return list.columns[static_cast<std::size_t>(index)].width;
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      DWORD old = list.extendedStyle;
      DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
      list.extendedStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      Notify(hwnd, WindowChange::Style);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return list.extendedStyle;
    case LVM_SETSELECTEDCOLUMN:
      list.selectedColumn = static_cast<int>(static_cast<INT_PTR>(wParam));
      Notify(hwnd, WindowChange::Content);
      return 0;
    case LVM_GETSELECTEDCOLUMN: return list.selectedColumn;
    case LVM_GETTOPINDEX: return list.rows.empty() ? 0 : list.topIndex;
    case LVM_GETCOUNTPERPAGE: return GeometryOf(hwnd).perPage;
    case LVM_ENSUREVISIBLE: EnsureVisible(hwnd, static_cast<int>(wParam)); return TRUE;
    case LVM_SCROLL: Scroll(hwnd, static_cast<int>(lParam)); return TRUE;
    case LVM_GETITEMRECT:
      return RowRect(hwnd, list, static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
    case kListItemClick: ClickRow(hwnd, static_cast<int>(wParam)); return 0;
    case WM_LBUTTONDOWN: ClickBelowRows(hwnd); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
    case WM_SIZE:
      ShowScrollBars(hwnd);
      ScrollToRow(hwnd, list.topIndex);
      return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace win::user
