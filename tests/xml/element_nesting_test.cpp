// SPDX-License-Identifier: MIT
// How deep TinyXML nests a text's elements, found before it parses them:
// checked against the depth of the document the parser builds, which links
// every element it began, also where it stops at an error.
#include "platform/xml/element_nesting.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/xml/bounded_xml.h"
#include "tests/xml/tree_depth.h"

namespace {

int ParsedDepth(const std::string& text) {
  TiXmlDocument document;
  EXPECT_TRUE(xml::ParseWithinNesting(&document, text, 1000));
  return TreeDepth(document);
}

// Markup hidden from the parser must stay hidden from the count, and
// markup it reads must count.
TEST(ElementNestingTest, FollowsWhatTheParserSkips) {
  struct Case {
    const char* what;
    std::string text;
    int depth;
  };
  const Case cases[] = {
      {"nothing", "", 0},
      {"text only", "no markup at all", 0},
      {"an empty element", "<a/>", 1},
      {"nested", "<a><b><c/></b><d>text</d></a>", 3},
      {"siblings at the top", "<a><b/></a><c/>", 2},
      {"a reference reaching over an end tag", "<a>&#x</a>x1;<b/></a>", 2},
      {"references hiding every end tag", "<a>&#x</a>x1;<a>&#</a>#1;<a/></a></a>", 3},
      {"a malformed reference stops the parser", "<a>&#x</a>z;<b><c/></b></a>", 1},
      {"named references", "<a>&lt;/a&gt;<b/></a>", 2},
      {"quoted values", "<a b=\"</a>\"><c d='/>' e=f/></a>", 2},
      {"an unquoted value ends at /", "<a b=c/><d/>", 1},
      {"a comment", "<a><!-- </a> --><b/></a>", 2},
      {"a comment's end after its start", "<a><!--><b/>--><c/></a>", 2},
      {"CDATA", "<a><![CDATA[ </a> ]]><b/></a>", 2},
      {"an unknown tag ends at its first >", "<a><!DOCTYPE x><?pi </a>?><b/></a>", 2},
      {"a declaration reads its values quoted", "<a><?xml version=\"</a>\"?><b/></a>", 2},
      {"other words of a declaration end at >", "<a><?xml other=\"</a>\"?><b/></a>", 2},
      {"an end tag at the top is an unknown tag", "</a><b><c/></b>", 2},
      {"blanks around an end tag's name", "<a><b></b ><c/></a>", 2},
      {"an element name from byte 127 on", "<\xc3\xa4><\x7f/></\xc3\xa4>", 2},
      {"the text ends at its first NUL", std::string("<a><b>\0<c><d><e/>", 17), 2},
      {"UTF-8 text steps over a multi-byte character",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xe0</a><b/></a>", 2},
      {"declared UTF-8 by a reference", "<?xml encoding=\"&#85;TF-8\"?><a>\xe0</a><b/></a>", 2},
      {"a byte order mark makes the text UTF-8", "\xef\xbb\xbf<a>\xe0</a><b/></a>", 2},
      {"a multi-byte step over the end", "<?xml version=\"1.0\"?><a>\xf0", 1},
      {"the parser stops at a bad name", "<a><b c d/><e/></a>", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xml::ElementNesting(c.text), c.depth) << c.what;
    EXPECT_EQ(ParsedDepth(c.text), c.depth) << c.what;
  }

  // Text in another declared encoding is read a byte at a time; the count
  // also takes the reading as UTF-8, which is never less deep.
  const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe0</a><b/></a>";
  EXPECT_EQ(ParsedDepth(latin1), 1);
  EXPECT_EQ(xml::ElementNesting(latin1), 2);
}

// Texts strung from pieces of markup, well formed or not: the count is never
// below what the parser reaches.
TEST(ElementNestingTest, NeverBelowTheParsersDepth) {
  const std::vector<std::string> pieces = {
      "<a>", "</a>", "<b>", "</b>", "<a/>", "<b c='1'>", "<a c=d>", "&#x", "x1;", "&#", "#2;",
      "&amp;", "\xe0", "\xc3", "\xef\xbb\xbf", "<!--", "-->", "<![CDATA[", "]]>", "<!", "<?", "?>",
      ">", "/>", "<?xml ", "<?xml version=", "<?xml encoding=", "version=", "encoding=", "'UTF-8'",
      "\"", "'", "=", " ", "\n", "text", "</", "<",
  };
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(1, 40);
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    for (int n = length(random); n > 0; --n) text += pieces[piece(random)];
    int parsed = ParsedDepth(text);
    ASSERT_GE(xml::ElementNesting(text), parsed) << text;
  }
}

TEST(ParseWithinNestingTest, ADeeperTextIsNotParsed) {
  std::string deep;
  for (int i = 0; i < 64; ++i) deep += "<a>";
  TiXmlDocument document;
  EXPECT_TRUE(xml::ParseWithinNesting(&document, deep, 64));
  EXPECT_EQ(TreeDepth(document), 64);

  TiXmlDocument refused;
  EXPECT_FALSE(xml::ParseWithinNesting(&refused, deep + "<a/>", 64));
  EXPECT_EQ(refused.FirstChild(), nullptr);
}

}  // namespace
