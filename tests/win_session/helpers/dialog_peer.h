// SPDX-License-Identifier: MIT
// What the dialog of the dialog_peer helper holds, for the tests that read it
// from another process.
#pragma once

namespace dialog_peer {

constexpr int kDialogResource = 300;
constexpr int kIconResource = 140;

constexpr int kKeyEdit = 1001;      // visible and enabled
constexpr int kApplyButton = 1002;  // disabled
constexpr int kHiddenLabel = 1003;  // not visible
constexpr int kResourceIcon = 1004;  // shows icon kIconResource
constexpr int kSystemIcon = 1005;    // shows the system's warning icon
constexpr int kMissing = 1999;       // no such control

constexpr const char* kKeyText = "Ctrl+Shift+F12";
constexpr const char* kApplyText = "Apply";
// Three-byte characters, so that a cut can fall inside one.
constexpr const char* kHiddenText = "키 저장";
// Added to the dialog's system menu after a separator.
constexpr const char* kAboutItem = "Peer 정보(&A)...";

}  // namespace dialog_peer
