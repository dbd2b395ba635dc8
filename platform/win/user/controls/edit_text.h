// SPDX-License-Identifier: MIT
// Positions in a line of UTF-8 text, as an edit control moves over it: by
// character (never inside one) and by word, words being what lies between
// blanks.
#pragma once

#include <string>

namespace win::user::edit {

int NextCharacter(const std::string& text, int at);
int PreviousCharacter(const std::string& text, int at);
// Ctrl+Right: the start of the next word, past the blanks that follow this one.
int NextWordStart(const std::string& text, int at);
// Ctrl+Left: the start of this word, or of the one before when at its start.
int PreviousWordStart(const std::string& text, int at);

struct Span {
  int start = 0;
  int end = 0;
};
// What a double click at `at` selects: the word there with the blanks after
// it, or the run of blanks there.
Span WordAt(const std::string& text, int at);

// The first line of `text`: a single-line box takes nothing after a line break.
std::string FirstLine(const std::string& text);
bool AllDigits(const std::string& text);

}  // namespace win::user::edit
