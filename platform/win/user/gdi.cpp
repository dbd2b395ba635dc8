// SPDX-License-Identifier: MIT
// Drawing objects (brushes, bitmaps, fonts), device contexts, painting and
// the colours a control's parent chooses for it.
#include <algorithm>
#include <cstring>
#include <map>
#include <variant>

#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

struct Brush {
  COLORREF color = 0;
  bool hollow = false;
  bool permanent = false;  // system-colour brushes
};

struct Bitmap {
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  int width = 0;
  int height = 0;
};

struct DeviceContext {
  HWND hwnd = nullptr;
  COLORREF text = 0;
  COLORREF background = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
  PaintRecord paint;
};

struct Gdi {
  std::map<HGDIOBJ, std::variant<Brush, Bitmap, LOGFONTA>> objects;
  std::map<HDC, DeviceContext> contexts;
  std::map<int, HBRUSH> systemBrushes;
  std::uintptr_t next = 0x40000;
};

Gdi& TheGdi() {
  static Gdi gdi;
  return gdi;
}

HGDIOBJ NewHandle() {
  Gdi& g = TheGdi();
  HGDIOBJ h = reinterpret_cast<HGDIOBJ>(g.next);
  g.next += 4;
  return h;
}

template <typename T>
T* Object(HGDIOBJ handle) {
  auto it = TheGdi().objects.find(handle);
  return it == TheGdi().objects.end() ? nullptr : std::get_if<T>(&it->second);
}

DeviceContext* Context(HDC hdc) {
  auto it = TheGdi().contexts.find(hdc);
  return it == TheGdi().contexts.end() ? nullptr : &it->second;
}

HBRUSH PermanentBrush(std::map<int, HBRUSH>& cache, int key, COLORREF color, bool hollow) {
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  HBRUSH brush = static_cast<HBRUSH>(NewHandle());
  TheGdi().objects[brush] = Brush{color, hollow, true};
  cache[key] = brush;
  return brush;
}

UINT ColorMessageFor(HWND control) {
  char cls[32] = {};
  GetClassNameA(control, cls, sizeof(cls));
  DWORD style = static_cast<DWORD>(GetWindowLongPtrA(control, GWL_STYLE));
  if (std::strcmp(cls, "#32770") == 0) return WM_CTLCOLORDLG;
  if (std::strcmp(cls, "Edit") == 0) {
    return ((style & ES_READONLY) || (style & WS_DISABLED)) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  }
  if (std::strcmp(cls, "Button") == 0) {
    DWORD kind = style & BS_TYPEMASK;
    return (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
  }
  if (std::strcmp(cls, "Static") == 0) return WM_CTLCOLORSTATIC;
  return 0;  // the list view keeps its own colours
}

}  // namespace

HDC CreateWindowDC(HWND hwnd) {
  HDC hdc = static_cast<HDC>(NewHandle());
  DeviceContext dc;
  dc.hwnd = hwnd;
  dc.text = GetSysColor(COLOR_WINDOWTEXT);
  dc.background = GetSysColor(COLOR_WINDOW);
  TheGdi().contexts[hdc] = dc;
  return hdc;
}

void ReleaseWindowDC(HDC hdc) { TheGdi().contexts.erase(hdc); }

HFONT CreateDialogFont(const char* face, int pointSize, int weight, bool italic) {
  LOGFONTA font{};
  // Height in pixels at 96 dots per inch, negative for a character height.
  font.lfHeight = -((pointSize * 96 + 36) / 72);
  font.lfWeight = weight;
  font.lfItalic = italic ? 1 : 0;
  std::strncpy(font.lfFaceName, face ? face : "", LF_FACESIZE - 1);
  HGDIOBJ handle = NewHandle();
  TheGdi().objects[handle] = font;
  return static_cast<HFONT>(handle);
}

HBITMAP CreateBitmapObject(const unsigned char* bytes, std::size_t size) {
  Bitmap bitmap{bytes, size, 0, 0};
  PngSize(bytes, size, &bitmap.width, &bitmap.height);
  HGDIOBJ handle = NewHandle();
  TheGdi().objects[handle] = bitmap;
  return static_cast<HBITMAP>(handle);
}

}  // namespace win::user

using namespace win::user;

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = Context(hdc);
  if (dc == nullptr) return CLR_INVALID;
  return std::exchange(dc->text, color);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
  DeviceContext* dc = Context(hdc);
  return dc ? dc->text : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
  DeviceContext* dc = Context(hdc);
  if (dc == nullptr) return CLR_INVALID;
  return std::exchange(dc->background, color);
}

COLORREF WINAPI GetBkColor(HDC hdc) {
  DeviceContext* dc = Context(hdc);
  return dc ? dc->background : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
  DeviceContext* dc = Context(hdc);
  if (dc == nullptr || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(dc->backgroundMode, mode);
}

int WINAPI GetBkMode(HDC hdc) {
  DeviceContext* dc = Context(hdc);
  return dc ? dc->backgroundMode : 0;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  auto& objects = TheGdi().objects;
  auto it = objects.find(object);
  if (it == objects.end()) return FALSE;
  if (const Brush* b = std::get_if<Brush>(&it->second); b && b->permanent) return TRUE;
  objects.erase(it);
  return TRUE;
}

int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  if (const Brush* b = Object<Brush>(object)) {
    if (buffer == nullptr) return sizeof(LOGBRUSH);
    if (size < static_cast<int>(sizeof(LOGBRUSH))) return 0;
    *static_cast<LOGBRUSH*>(buffer) = LOGBRUSH{b->hollow ? static_cast<UINT>(BS_NULL) : static_cast<UINT>(BS_SOLID), b->color, 0};
    return sizeof(LOGBRUSH);
  }
  if (const Bitmap* bm = Object<Bitmap>(object)) {
    if (buffer == nullptr) return sizeof(BITMAP);
    if (size < static_cast<int>(sizeof(BITMAP))) return 0;
    *static_cast<BITMAP*>(buffer) = BITMAP{0, bm->width, bm->height, bm->width * 4, 1, 32, nullptr};
    return sizeof(BITMAP);
  }
  if (const LOGFONTA* font = Object<LOGFONTA>(object)) {
    if (buffer == nullptr) return sizeof(LOGFONTA);
    if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
    *static_cast<LOGFONTA*>(buffer) = *font;
    return sizeof(LOGFONTA);
  }
  return 0;
}

DWORD WINAPI GetSysColor(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_WINDOWTEXT: return RGB(0, 0, 0);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNTEXT: return RGB(0, 0, 0);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    default: return 0;
  }
}

HBRUSH WINAPI GetSysColorBrush(int index) {
  return PermanentBrush(TheGdi().systemBrushes, index, GetSysColor(index), false);
}

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return win::CurrentDisplayDriver().ScreenSize().cx;
    case SM_CYSCREEN: return win::CurrentDisplayDriver().ScreenSize().cy;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return win::CurrentDisplayDriver().ScrollBarSize();
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    default: return 0;
  }
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
  Window* w = Find(hwnd);
  if (w == nullptr || paint == nullptr) return nullptr;
  w->invalid = false;
  *paint = PAINTSTRUCT{};
  paint->hdc = CreateWindowDC(hwnd);
  paint->fErase = TRUE;
  GetClientRect(hwnd, &paint->rcPaint);
  return paint->hdc;
}

BOOL WINAPI EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  DeviceContext* dc = Context(paint->hdc);
  if (dc == nullptr) return FALSE;
  win::PaintRecord record = std::move(dc->paint);
  ReleaseWindowDC(paint->hdc);
  if (Find(hwnd) != nullptr) win::CurrentDisplayDriver().Painted(hwnd, record);
  return TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return FALSE;
  if (w->invalid && IsWindowVisible(hwnd)) {
    w->invalid = false;
    SendMessageA(hwnd, WM_PAINT, 0, 0);
  }
  return TRUE;
}

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon) {
  DeviceContext* dc = Context(hdc);
  if (dc == nullptr || icon == nullptr) return FALSE;
  dc->paint.icons.push_back(win::DrawnIcon{x, y, icon});
  return TRUE;
}

namespace win {

BOOL GetControlColors(HWND control, ControlColors* colors) {
  Window* w = Find(control);
  if (w == nullptr || colors == nullptr) return FALSE;
  UINT message = ColorMessageFor(control);
  HWND asked = message == WM_CTLCOLORDLG ? control : (IsTopLevel(*w) ? nullptr : w->parent);
  if (asked == nullptr) return FALSE;
  HDC hdc = CreateWindowDC(control);
  ControlColors result;
  if (message == 0) {
    result.text = GetSysColor(COLOR_WINDOWTEXT);
    result.background = GetSysColor(COLOR_WINDOW);
    result.brush = GetSysColorBrush(COLOR_WINDOW);
  } else {
    if (message != WM_CTLCOLOREDIT) SetBkColor(hdc, GetSysColor(COLOR_BTNFACE));
    result.brush = reinterpret_cast<HBRUSH>(
        SendMessageA(asked, message, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control)));
    result.text = GetTextColor(hdc);
    result.background = GetBkColor(hdc);
    result.backgroundMode = GetBkMode(hdc);
  }
  ReleaseWindowDC(hdc);
  *colors = result;
  return TRUE;
}

BOOL GetBitmapImage(HBITMAP bitmap, ImageData* image) {
  const Bitmap* b = Object<Bitmap>(bitmap);
  if (b == nullptr || image == nullptr) return FALSE;
  *image = ImageData{b->bytes, b->size, b->width, b->height, 0};
  return TRUE;
}

}  // namespace win
