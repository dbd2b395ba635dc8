// SPDX-License-Identifier: MIT
// Serial texts from sysfs (UTF-8) to the UTF-16 that the HID calls hand out.
#include "platform/devices/hidraw/utf8_to_utf16.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8ToUtf16Test, ConvertsAndReplacesWhatIsMalformed) {
  struct Case {
    const char* what;
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"ascii", "SN-0042", u"SN-0042"},
      {"two, three and four bytes", "\xC3\x9F\xE2\x82\xAC\xF0\x9D\x84\x9E", u"\u00DF\u20AC\U0001D11E"},
      {"cut at the end", "AB\xE2\x82", u"AB\uFFFD"},
      {"stray continuation byte", "A\x80" "B", u"A\uFFFDB"},
      {"lead byte without continuation", "\xC3" "A", u"\uFFFDA"},
      {"overlong form", "\xC0\x80", u"\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(devices::Utf8ToUtf16(c.utf8), c.utf16);
  }
}

}  // namespace
