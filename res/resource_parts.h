// SPDX-License-Identifier: MIT
// The pieces that RegisterQuillonResources puts together; each is defined in
// a file of its own.
#pragma once

#include <cstddef>

#include "platform/win/resources.h"
#include "platform/win/winuser.h"

namespace quillon_res {

// Every resource of the program is Korean.
constexpr WORD kLanguageKorean = 1042;

// What every control of a template is: a visible child of its dialog.
constexpr DWORD kControl = WS_CHILD | WS_VISIBLE;
// A label that starts a group of controls.
constexpr DWORD kGroupLabel = kControl | SS_LEFT | WS_GROUP;

win::DialogTemplate MainDialogTemplate();
win::DialogTemplate CustomKeyDialogTemplate();
win::DialogTemplate AboutDialogTemplate();

// The version block; its file version is the project's version.
const win::VersionResource& VersionBlock();

}  // namespace quillon_res

// The icons' PNG bytes, embedded at build time from res/icons/.
extern const unsigned char kApplicationIconPng[];
extern const std::size_t kApplicationIconPngSize;
extern const unsigned char kDisconnectedIconPng[];
extern const std::size_t kDisconnectedIconPngSize;
extern const unsigned char kConnectedIconPng[];
extern const std::size_t kConnectedIconPngSize;
