// SPDX-License-Identifier: MIT
#include "keys/key_code_map.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

bool operator==(const KeyStep& a, const KeyStep& b) {
  return a.nameCount == b.nameCount && a.modifiers == b.modifiers && a.keys[0] == b.keys[0] &&
         a.keys[1] == b.keys[1] && a.keys[2] == b.keys[2];
}

void PrintTo(const KeyStep& step, std::ostream* out) {
  *out << std::dec << step.nameCount << ", " << std::hex << int{step.modifiers} << ", "
       << int{step.keys[0]} << ' ' << int{step.keys[1]} << ' ' << int{step.keys[2]};
}

namespace {

enum Parser { kBoth, kTwoStepOnly, kThreeStepOnly };

struct ParseCase {
  const char* text;
  Parser parser;
  KeyStep steps[3];  // step 3 belongs to the three-step parser alone
};

const KeyStep kAbsent = {};

// Each step: nameCount, modifiers, keys.
const ParseCase kParseCases[] = {
    {"", kBoth, {kAbsent, kAbsent, kAbsent}},
    {"Space", kBoth, {{1, 0x00, {0x2C, 0, 0}}, kAbsent, kAbsent}},
    {"Ctrl+L", kBoth, {{2, 0x01, {0x0F, 0, 0}}, kAbsent, kAbsent}},
    {"Enter->LCtrl+LShift+V", kBoth, {{1, 0x00, {0x28, 0, 0}}, {3, 0x03, {0x19, 0, 0}}, kAbsent}},
    {"Command(WIN)+[", kBoth, {{2, 0x08, {0x2F, 0, 0}}, kAbsent, kAbsent}},
    {"ESC+A", kBoth, {{2, 0x00, {0x29, 0x04, 0}}, kAbsent, kAbsent}},
    {"Space->Enter", kBoth, {{1, 0x00, {0x2C, 0, 0}}, {1, 0x00, {0x28, 0, 0}}, kAbsent}},
    {"Alt+C->Alt+L", kBoth, {{2, 0x04, {0x06, 0, 0}}, {2, 0x04, {0x0F, 0, 0}}, kAbsent}},
    {"Space->Alt+G->Space",
     kThreeStepOnly,
     {{1, 0x00, {0x2C, 0, 0}}, {2, 0x04, {0x0A, 0, 0}}, {1, 0x00, {0x2C, 0, 0}}}},
    {"Space->Alt+G->Space",  // second name "G->Space"
     kTwoStepOnly,
     {{1, 0x00, {0x2C, 0, 0}}, {2, 0x04, {0xFF, 0, 0}}, kAbsent}},
    {"A+B->C+D->E+F",  // names C, "D->E", F
     kTwoStepOnly,
     {{2, 0x00, {0x04, 0x05, 0}}, {3, 0x00, {0x06, 0xFF, 0x09}}, kAbsent}},
    {"A->B->C->D",  // one name "C->D"
     kThreeStepOnly,
     {{1, 0x00, {0x04, 0, 0}}, {1, 0x00, {0x05, 0, 0}}, {1, 0x00, {0xFF, 0, 0}}}},
    {"A+B+C+D", kBoth, {{3, 0x00, {0x04, 0x05, 0x06}}, kAbsent, kAbsent}},  // D dropped
    {"CTRL+SHIFT+ALT+A", kBoth, {{3, 0x07, {0, 0, 0}}, kAbsent, kAbsent}},  // A dropped
    {"RSHIFT+RCTRL+Z", kBoth, {{3, 0x30, {0x1D, 0, 0}}, kAbsent, kAbsent}},
    {"CTRL+LCTRL", kBoth, {{2, 0x01, {0, 0, 0}}, kAbsent, kAbsent}},
    {"ctrl+a", kBoth, {{2, 0x01, {0x04, 0, 0}}, kAbsent, kAbsent}},
    {"CTRL + A", kBoth, {{2, 0x00, {0xFF, 0xFF, 0}}, kAbsent, kAbsent}},  // blanks belong to names
    {"error", kBoth, {{1, 0x00, {0xFF, 0, 0}}, kAbsent, kAbsent}},
    {"A+", kBoth, {{2, 0x00, {0x04, 0xFF, 0}}, kAbsent, kAbsent}},  // second name empty
    {"A+B+C+", kBoth, {{3, 0x00, {0x04, 0x05, 0x06}}, kAbsent, kAbsent}},  // final "+" ignored
    {"A->", kBoth, {{1, 0x00, {0x04, 0, 0}}, kAbsent, kAbsent}},
    {"->A", kBoth, {{1, 0x00, {0xFF, 0, 0}}, {1, 0x00, {0x04, 0, 0}}, kAbsent}},  // empty name
    {"A->->B",  // one name "->B"
     kTwoStepOnly,
     {{1, 0x00, {0x04, 0, 0}}, {1, 0x00, {0xFF, 0, 0}}, kAbsent}},
    {"A->->B", kThreeStepOnly, {{1, 0x00, {0x04, 0, 0}}, kAbsent, kAbsent}},
    {"A->B->", kThreeStepOnly, {{1, 0x00, {0x04, 0, 0}}, {1, 0x00, {0x05, 0, 0}}, kAbsent}},
    {"A->B->C", kTwoStepOnly, {{1, 0x00, {0x04, 0, 0}}, {1, 0x00, {0xFF, 0, 0}}, kAbsent}},
    // A "+" at the start of a name ends an empty name, as a final "+" does.
    {"+A", kBoth, {{2, 0x00, {0xFF, 0x04, 0}}, kAbsent, kAbsent}},
    {"A++B", kBoth, {{3, 0x00, {0x04, 0xFF, 0x05}}, kAbsent, kAbsent}},
    {"+", kBoth, {{2, 0x00, {0xFF, 0xFF, 0}}, kAbsent, kAbsent}},
    {"CTRL+++A", kBoth, {{3, 0x01, {0xFF, 0xFF, 0}}, kAbsent, kAbsent}},  // A is the fourth name
};

// Compares the steps that a parser fills; a two-step record has no step 3.
template <std::size_t StepCount>
void ExpectSteps(const KeyStep (&steps)[StepCount], const ParseCase& c) {
  for (std::size_t step = 0; step < StepCount; ++step) {
    EXPECT_EQ(steps[step], c.steps[step]) << "step " << step + 1;
  }
}

TEST(KeyTextParsingTest, ParseTwoStepKey) {
  const KeyCodeMap keyMap;
  for (const ParseCase& c : kParseCases) {
    if (c.parser == kThreeStepOnly) continue;
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    ExpectSteps(keyMap.ParseTwoStepKey(c.text).steps, c);
  }
}

TEST(KeyTextParsingTest, ParseThreeStepKey) {
  const KeyCodeMap keyMap;
  for (const ParseCase& c : kParseCases) {
    if (c.parser == kTwoStepOnly) continue;
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\"");
    ExpectSteps(keyMap.ParseThreeStepKey(c.text).steps, c);
  }
}

}  // namespace
