// SPDX-License-Identifier: MIT
// The texts that the window system supplies itself, one set per language it
// speaks, as a user of Windows in that language sees them ("&" before a
// mnemonic, a tab before a shortcut). Not part of the public interface.
#pragma once

#include "platform/win/winnls.h"

namespace win::user {

struct SystemTexts {
  // Message box buttons and the caption of a box given none.
  const char* ok;
  const char* cancel;
  const char* abort;
  const char* retry;
  const char* ignore;
  const char* yes;
  const char* no;
  const char* tryAgain;
  const char* continueOn;
  const char* errorCaption;
  // The system menu.
  const char* restore;
  const char* move;
  const char* size;
  const char* minimize;
  const char* close;
  // An edit box's context menu.
  const char* undo;
  const char* cut;
  const char* copy;
  const char* paste;
  const char* clear;
  const char* selectAll;
};

// The texts of `language`: Korean for LANG_KOREAN, English for every other.
const SystemTexts& SystemTextsOf(LANGID language);

}  // namespace win::user
