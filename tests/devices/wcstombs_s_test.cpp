// SPDX-License-Identifier: MIT
// Conversion of UTF-16 text to the UTF-8 code page, with truncation that never
// splits a character.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/win/crt.h"

namespace {

struct Case {
  std::u16string source;
  std::size_t destSize;
  std::size_t count;
  errno_t result;
  std::string text;
};

TEST(WcstombsS, ConvertsAndTruncates) {
  const Case cases[] = {
      {u"QK-0001", 40, _TRUNCATE, 0, "QK-0001"},
      {u"", 1, _TRUNCATE, 0, ""},
      {u"abcdef", 4, _TRUNCATE, STRUNCATE, "abc"},
      {u"\u00c41", 3, _TRUNCATE, STRUNCATE, "\xc3\x84"},                      // Ä is two bytes
      {u"a\u00c4", 3, _TRUNCATE, STRUNCATE, "a"},                             // never half of it
      {u"\uac00\uac01", 3, _TRUNCATE, STRUNCATE, ""},                         // 가 is three bytes
      {u"\uac00\uac01", 7, _TRUNCATE, 0, "\xea\xb0\x80\xea\xb0\x81"},
      {u"x\U0001F600", 5, _TRUNCATE, STRUNCATE, "x"},                         // a surrogate pair: four bytes
      {u"x\U0001F600", 6, _TRUNCATE, 0, "x\xf0\x9f\x98\x80"},
      {u"a\xd800z", 10, _TRUNCATE, EILSEQ, ""},                               // unpaired surrogate
      {u"abcdef", 10, 3, 0, "abc"},                                           // at most count bytes
      {u"abcdef", 4, 10, ERANGE, ""},                                         // does not fit
  };
  for (const Case& c : cases) {
    char dest[48];
    std::memset(dest, '#', sizeof dest);
    std::size_t converted = 99;
    EXPECT_EQ(wcstombs_s(&converted, dest, c.destSize, c.source.c_str(), c.count), c.result) << c.text;
    EXPECT_EQ(std::string(dest), c.text);
    EXPECT_EQ(dest[c.destSize], '#') << "nothing written beyond destSize";
    if (c.result == 0 || c.result == STRUNCATE) {
      EXPECT_EQ(converted, c.text.size() + 1);
    }
  }
}

TEST(WcstombsS, RefusesBadArguments) {
  char dest[4] = "abc";
  std::size_t converted = 99;
  EXPECT_EQ(wcstombs_s(&converted, dest, 0, u"x", _TRUNCATE), EINVAL);
  EXPECT_EQ(wcstombs_s(&converted, dest, sizeof dest, nullptr, _TRUNCATE), EINVAL);
  EXPECT_EQ(dest[0], '\0');
  EXPECT_EQ(converted, 0u);
}

}  // namespace
