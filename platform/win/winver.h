// SPDX-License-Identifier: MIT
// Windows-shaped file version information (the version.dll stand-in). The
// running executable's file answers with the version block of its resources
// (platform/win/resources.h); other files have none.
#pragma once

#include "platform/win/windef.h"

#define VS_FFI_SIGNATURE 0xFEEF04BD
#define VS_FFI_STRUCVERSION 0x00010000
#define VOS__WINDOWS32 0x00000004
#define VFT_APP 0x00000001

typedef struct tagVS_FIXEDFILEINFO {
  DWORD dwSignature;
  DWORD dwStrucVersion;
  DWORD dwFileVersionMS;
  DWORD dwFileVersionLS;
  DWORD dwProductVersionMS;
  DWORD dwProductVersionLS;
  DWORD dwFileFlagsMask;
  DWORD dwFileFlags;
  DWORD dwFileOS;
  DWORD dwFileType;
  DWORD dwFileSubtype;
  DWORD dwFileDateMS;
  DWORD dwFileDateLS;
} VS_FIXEDFILEINFO;

// Bytes needed for the file's version information; 0 (with the last error
// set) when it has none. `handle` receives 0.
DWORD WINAPI GetFileVersionInfoSizeA(LPCSTR fileName, LPDWORD handle);
BOOL WINAPI GetFileVersionInfoA(LPCSTR fileName, DWORD handle, DWORD size, LPVOID data);
// Sub-blocks: "\" (VS_FIXEDFILEINFO), "\VarFileInfo\Translation" (WORD
// language and code page pairs) and "\StringFileInfo\<table>\<key>" (text;
// the length counts characters with the terminator).
BOOL WINAPI VerQueryValueA(LPCVOID block, LPCSTR subBlock, LPVOID* buffer, UINT* length);
