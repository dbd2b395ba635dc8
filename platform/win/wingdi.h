// SPDX-License-Identifier: MIT
// Windows-shaped drawing objects (the gdi32 stand-in): device contexts keep
// text and background colours, brushes keep their colour, bitmaps their
// image. Nothing is rasterised here; a display driver draws from this state.
#pragma once

#include "platform/win/windef.h"

typedef void* HGDIOBJ;

#define TRANSPARENT 1
#define OPAQUE 2

#define CLR_INVALID 0xFFFFFFFF

#define BS_SOLID 0
#define BS_NULL 1

typedef struct tagLOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  ULONG_PTR lbHatch;
} LOGBRUSH;

typedef struct tagBITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
} BITMAP;

#define LF_FACESIZE 32
typedef struct tagLOGFONTA {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA;

#define FW_NORMAL 400

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetTextColor(HDC hdc);
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color);
COLORREF WINAPI GetBkColor(HDC hdc);
int WINAPI SetBkMode(HDC hdc, int mode);
int WINAPI GetBkMode(HDC hdc);

// System colour brushes survive deletion, as on Windows.
BOOL WINAPI DeleteObject(HGDIOBJ object);
// Fills LOGBRUSH for a brush, BITMAP for a bitmap, LOGFONTA for a font;
// returns the bytes written, 0 for an unknown object or a short buffer.
int WINAPI GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
