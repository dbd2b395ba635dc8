// SPDX-License-Identifier: MIT
// UTF-16 to UTF-8, the multi-byte code page of this port.
#include <cerrno>
#include <cstring>

#include "platform/win/crt.h"

namespace {

// Encodes the character at `source[*at]` into `out` (room for 4 bytes) and
// moves `*at` past it. Returns its length in bytes, or 0 for an unpaired
// surrogate.
std::size_t EncodeCharacter(const WCHAR* source, std::size_t* at, char* out) {
  char32_t c = source[*at];
  std::size_t units = 1;
  if (c >= 0xD800 && c <= 0xDBFF) {
    char32_t low = source[*at + 1];  // the terminator at worst
    if (low < 0xDC00 || low > 0xDFFF) return 0;
    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    units = 2;
  } else if (c >= 0xDC00 && c <= 0xDFFF) {
    return 0;
  }
  std::size_t length;
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    length = 1;
  } else if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    length = 2;
  } else if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    length = 3;
  } else {
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    length = 4;
  }
  *at += units;
  return length;
}

}  // namespace

errno_t wcstombs_s(size_t* converted, char* dest, size_t destSize, const WCHAR* source,
                   size_t count) {
  if (converted != nullptr) *converted = 0;
  if (dest == nullptr || destSize == 0 || source == nullptr) {
    if (dest != nullptr && destSize > 0) dest[0] = '\0';
    return EINVAL;
  }
  const bool truncate = count == _TRUNCATE;
  const size_t limit = truncate ? destSize - 1 : count;
  size_t used = 0;
  size_t at = 0;
  while (source[at] != u'\0') {
    char bytes[4];
    size_t next = at;
    size_t length = EncodeCharacter(source, &next, bytes);
    if (length == 0) {
      dest[0] = '\0';
      return EILSEQ;
    }
    if (used + length > limit || used + length >= destSize) break;
    std::memcpy(dest + used, bytes, length);
    used += length;
    at = next;
  }
  const bool cut = source[at] != u'\0' && (truncate || used + 1 >= destSize);
  if (cut && !truncate) {
    dest[0] = '\0';
    return ERANGE;
  }
  dest[used] = '\0';
  if (converted != nullptr) *converted = used + 1;
  return cut ? STRUNCATE : 0;
}
