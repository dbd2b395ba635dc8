// SPDX-License-Identifier: MIT
#include "platform/afx/cstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CStringTest, SubstringsClampOutOfRangeArguments) {
  const CString text("Alt+C->Alt+L");
  EXPECT_EQ(text.Mid(7), "Alt+L");
  EXPECT_EQ(text.Mid(4, 1), "C");
  EXPECT_EQ(text.Mid(-3, 3), "Alt");
  EXPECT_EQ(text.Mid(10, 99), "+L");
  EXPECT_EQ(text.Mid(99), "");
  EXPECT_EQ(text.Mid(2, -1), "");
  EXPECT_EQ(text.Left(3), "Alt");
  EXPECT_EQ(text.Left(-1), "");
  EXPECT_EQ(text.Right(5), "Alt+L");
  EXPECT_EQ(text.Right(99), text);
}

TEST(CStringTest, FindHonoursTheStartPosition) {
  const CString text("A->B->C");
  EXPECT_EQ(text.Find("->"), 1);
  EXPECT_EQ(text.Find("->", 2), 4);
  EXPECT_EQ(text.Find("->", 5), -1);
  EXPECT_EQ(text.Find("->", 99), -1);
  EXPECT_EQ(text.Find("->", -1), -1);
  EXPECT_EQ(text.Find('B'), 3);
  EXPECT_EQ(text.Find("", 7), 7);
  EXPECT_EQ(CString().Find("x"), -1);
}

TEST(CStringTest, MakeUpperChangesAsciiLettersOnly) {
  CString text("ctrl+ä+z");  // the umlaut is two UTF-8 bytes that must survive untouched
  text.MakeUpper();
  EXPECT_EQ(text, "CTRL+ä+Z");
}

TEST(CStringTest, FormatHasNoLengthLimit) {
  CString text;
  text.Format("%s-%d", std::string(5000, 'x').c_str(), 42);
  EXPECT_EQ(text.GetLength(), 5003);
  EXPECT_EQ(text.Right(3), "-42");
  text.Format("Version %s", "1.0.0.10");
  EXPECT_EQ(text, "Version 1.0.0.10");
}

TEST(CStringTest, ConcatenationAndComparison) {
  CString text = CString("CTRL") + "+" + CString("A");
  text += "->";
  text += 'B';
  EXPECT_EQ(text, "CTRL+A->B");
  EXPECT_NE(text, "ctrl+a->b");
  EXPECT_STREQ(static_cast<const char*>(text), "CTRL+A->B");
  text.Empty();
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(CString(static_cast<const char*>(nullptr)), "");
}

}  // namespace
