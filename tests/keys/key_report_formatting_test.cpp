// SPDX-License-Identifier: MIT
#include "keys/key_code_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A reply frame of exactly `length` bytes, so that the sanitizer build catches
// a read past its end. The bytes the formatters must not read (command letters,
// item, checksum) hold the usage id of "SPACE", so that reading one would show.
std::vector<unsigned char> Frame(std::size_t length, const std::vector<unsigned char>& payload) {
  std::vector<unsigned char> frame(length, 0x2C);
  for (std::size_t i = 0; i < payload.size(); ++i) frame[4 + i] = payload[i];
  return frame;
}

struct FormatCase {
  std::vector<unsigned char> payload;  // bytes 4 on, up to the checksum
  const char* text;
};

std::string PayloadText(const std::vector<unsigned char>& payload) {
  std::string text;
  for (unsigned char byte : payload) text += testing::PrintToString(int{byte}) + ' ';
  return text;
}

// Two-step payload: per step a modifier byte and three usage ids.
const FormatCase kTwoStepCases[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0}, ""},
    {{0x11, 0x04, 0, 0, 0, 0, 0, 0}, "CTRL+A"},  // both Control bits, one name
    {{0xFF, 0, 0, 0, 0, 0, 0, 0}, "CTRL+SHIFT+ALT"},
    {{0x08, 0x2F, 0, 0, 0, 0, 0, 0}, ""},  // no "WIN" and no "[" in this variant
    {{0x01, 0x29, 0x04, 0, 0, 0, 0, 0}, "CTRL++A"},  // ESC has no name here but keeps its "+"
    {{0x00, 0x29, 0x04, 0, 0, 0, 0, 0}, "A"},
    {{0x00, 0x04, 0, 0, 0x20, 0x05, 0, 0}, "A->SHIFT+B"},
    {{0, 0, 0, 0, 0x03, 0, 0, 0}, "->CTRL+SHIFT"},
    {{0x00, 0x3A, 0x45, 0x27, 0, 0, 0, 0}, "F1+F12+0"},
    {{0x00, 0x1E, 0x26, 0x1D, 0, 0, 0, 0}, "1+9+Z"},
    {{0x04, 0x06, 0, 0, 0x04, 0x0F, 0, 0}, "ALT+C->ALT+L"},
    {{0x00, 0x2C, 0x28, 0x30, 0x02, 0xFF, 0x04, 0x05}, "SPACE+ENTER+->SHIFT++A+B"},
};

TEST(KeyReportFormattingTest, FormatTwoStepReport) {
  const KeyCodeMap keyMap;
  for (const FormatCase& c : kTwoStepCases) {
    SCOPED_TRACE("payload " + PayloadText(c.payload));
    EXPECT_EQ(keyMap.FormatTwoStepReport(Frame(13, c.payload).data()), c.text);
  }
}

// Three-step payload: per step a modifier byte and two usage ids.
const FormatCase kThreeStepCases[] = {
    {{0, 0, 0, 0, 0, 0, 0, 0, 0}, ""},
    {{0x08, 0x2F, 0, 0, 0, 0, 0, 0, 0}, "WIN+["},
    {{0xFF, 0x30, 0, 0, 0, 0, 0, 0, 0}, "CTRL+SHIFT+ALT+WIN+]"},
    {{0x00, 0x04, 0, 0x20, 0x05, 0, 0, 0, 0}, "A->SHIFT+B"},
    {{0x00, 0x2C, 0, 0x04, 0x0A, 0, 0x00, 0x2C, 0}, "SPACE->ALT+G->SPACE"},
    {{0x00, 0x04, 0, 0, 0, 0, 0x00, 0x05, 0}, "A"},  // step 3 needs a step 2
    {{0x00, 0x29, 0x04, 0, 0, 0, 0, 0, 0}, "Mouse L"},
    {{0x00, 0x29, 0x05, 0, 0, 0, 0, 0, 0}, "Mouse R"},
    {{0x00, 0x29, 0x06, 0, 0, 0, 0, 0, 0}, "G mode A"},
    {{0x00, 0x29, 0x07, 0, 0, 0, 0, 0, 0}, "G mode B"},
    {{0x00, 0x29, 0x08, 0, 0, 0, 0, 0, 0}, "G mode A->>B"},
    {{0x00, 0x29, 0x09, 0, 0, 0, 0, 0, 0}, "G mode B->>A"},
    {{0x00, 0x29, 0x0A, 0, 0, 0, 0, 0, 0}, "ESC+G"},
    {{0x00, 0x29, 0x04, 0x00, 0x04, 0, 0, 0, 0}, "ESC+A->A"},  // a second step: no special function
    {{0x00, 0x04, 0x29, 0, 0, 0, 0, 0, 0}, "A+ESC"},
    {{0x01, 0x29, 0x04, 0, 0, 0, 0, 0, 0}, "CTRL+ESC+A"},
    {{0x00, 0x31, 0x04, 0, 0, 0, 0, 0, 0}, "A"},  // an unnamed first id leaves no trace
};

TEST(KeyReportFormattingTest, FormatThreeStepReport) {
  const KeyCodeMap keyMap;
  for (const FormatCase& c : kThreeStepCases) {
    SCOPED_TRACE("payload " + PayloadText(c.payload));
    EXPECT_EQ(keyMap.FormatThreeStepReport(Frame(14, c.payload).data()), c.text);
  }
}

}  // namespace
