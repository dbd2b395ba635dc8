// SPDX-License-Identifier: MIT
#include "platform/win/user/controls/edit_text.h"

#include <algorithm>

namespace win::user::edit {
namespace {

bool Continues(const std::string& text, int at) {
  return at > 0 && at < static_cast<int>(text.size()) &&
         (static_cast<unsigned char>(text[static_cast<std::size_t>(at)]) & 0xC0) == 0x80;
}

bool BlankAt(const std::string& text, int at) {
  char c = text[static_cast<std::size_t>(at)];
  return c == ' ' || c == '\t';
}

int Length(const std::string& text) { return static_cast<int>(text.size()); }

}  // namespace

int NextCharacter(const std::string& text, int at) {
  if (at >= Length(text)) return Length(text);
  ++at;
  while (Continues(text, at)) ++at;
  return at;
}

int PreviousCharacter(const std::string& text, int at) {
  if (at <= 0) return 0;
  at = std::min(at, Length(text)) - 1;
  while (Continues(text, at)) --at;
  return at;
}

int NextWordStart(const std::string& text, int at) {
  while (at < Length(text) && !BlankAt(text, at)) at = NextCharacter(text, at);
  while (at < Length(text) && BlankAt(text, at)) at = NextCharacter(text, at);
  return at;
}

int PreviousWordStart(const std::string& text, int at) {
  at = std::min(at, Length(text));
  while (at > 0 && BlankAt(text, PreviousCharacter(text, at))) at = PreviousCharacter(text, at);
  while (at > 0 && !BlankAt(text, PreviousCharacter(text, at))) at = PreviousCharacter(text, at);
  return at;
}

Span WordAt(const std::string& text, int at) {
  if (text.empty()) return {};
  // The character under the point; past the end, the last one.
  at = std::clamp(at, 0, Length(text));
  if (at == Length(text)) at = PreviousCharacter(text, at);
  bool blank = BlankAt(text, at);
  int start = at;
  while (start > 0 && BlankAt(text, PreviousCharacter(text, start)) == blank) {
    start = PreviousCharacter(text, start);
  }
  int end = at;
  while (end < Length(text) && BlankAt(text, end) == blank) end = NextCharacter(text, end);
  if (!blank) {
    while (end < Length(text) && BlankAt(text, end)) end = NextCharacter(text, end);
  }
  return Span{start, end};
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find_first_of("\r\n"));
}

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace win::user::edit
