// SPDX-License-Identifier: MIT
// A device's key reply back into key text for the current-key box. The two
// device variants lay the steps out differently and name different sets of
// keys; the three-step variant also shows its special functions by name.
#include "keys/key_code_map.h"
#include "keys/special_function_table.h"

namespace {

enum Variant { kTwoStep, kThreeStep };

// Where a variant's steps stand in its frame: each step is a modifier byte
// followed by its usage ids. No other byte of the frame is read.
struct ReportLayout {
  Variant variant;
  int stepCount;
  int keysPerStep;
  int modifierByte[3];
};

const ReportLayout kTwoStepLayout = {kTwoStep, 2, 3, {4, 8}};
const ReportLayout kThreeStepLayout = {kThreeStep, 3, 2, {4, 7, 10}};

// Modifier names in the order they are written. The left and right bits give
// the same name, so a value written as "RCTRL" reads back as "CTRL".
struct ModifierName {
  const char* name;
  unsigned char bits;
  bool shownIn[2];  // two-step, three-step
};

const ModifierName kModifierNames[] = {
    {"CTRL", 0x01 | 0x10, {true, true}},
    {"SHIFT", 0x02 | 0x20, {true, true}},
    {"ALT", 0x04 | 0x40, {true, true}},
    {"WIN", 0x08 | 0x80, {false, true}},
};

// How an id of a row's range is named: by the character or the function-key
// number it stands for, or by the row's fixed name.
enum Naming { kLetter, kDigit, kFunctionKey, kFixed };

struct UsageIdName {
  unsigned char firstId;
  unsigned char lastId;
  Naming naming;
  const char* fixedName;
  bool shownIn[2];  // two-step, three-step
};

const UsageIdName kUsageIdNames[] = {
    {0x04, 0x1D, kLetter, nullptr, {true, true}},
    {0x1E, 0x26, kDigit, nullptr, {true, true}},
    {0x27, 0x27, kFixed, "0", {true, true}},
    {0x28, 0x28, kFixed, "ENTER", {true, true}},
    {0x2C, 0x2C, kFixed, "SPACE", {true, true}},
    {0x3A, 0x45, kFunctionKey, nullptr, {true, true}},
    {0x2F, 0x2F, kFixed, "[", {false, true}},
    {0x30, 0x30, kFixed, "]", {false, true}},
    {0x29, 0x29, kFixed, "ESC", {false, true}},
};

// The name of a usage id in a variant; empty for an id it does not name.
CString UsageIdToName(unsigned char id, Variant variant) {
  CString name;
  for (const UsageIdName& row : kUsageIdNames) {
    if (id < row.firstId || id > row.lastId || !row.shownIn[variant]) continue;
    switch (row.naming) {
      case kLetter:
        return CString(static_cast<char>(id + 0x3D));
      case kDigit:
        return CString(static_cast<char>(id + 0x13));
      case kFunctionKey:
        name.Format("F%d", id - 0x39);
        return name;
      case kFixed:
        return CString(row.fixedName);
    }
  }
  return name;
}

// One step's text: its modifier names first, in their fixed order, then its
// keys in frame order. A non-zero id without a name still brings its "+"
// after a non-empty text, so an unknown key leaves a trace.
CString StepText(const unsigned char* report, const ReportLayout& layout, int step) {
  CString text;
  const int modifierByte = layout.modifierByte[step];

  const unsigned char modifiers = report[modifierByte];
  for (const ModifierName& modifier : kModifierNames) {
    if (!modifier.shownIn[layout.variant] || (modifiers & modifier.bits) == 0) continue;
    if (!text.IsEmpty()) text += '+';
    text += modifier.name;
  }

  for (int slot = 0; slot < layout.keysPerStep; ++slot) {
    const unsigned char id = report[modifierByte + 1 + slot];
    if (id != 0 && !text.IsEmpty()) text += '+';
    text += UsageIdToName(id, layout.variant);
  }
  return text;
}

// The steps joined by "->". Step 1 is always taken, even when empty; after it
// the first empty step ends the text, and nothing later is shown.
CString JoinedSteps(const unsigned char* report, const ReportLayout& layout) {
  CString text = StepText(report, layout, 0);
  for (int step = 1; step < layout.stepCount; ++step) {
    const CString next = StepText(report, layout, step);
    if (next.IsEmpty()) break;
    text += "->";
    text += next;
  }
  return text;
}

}  // namespace

CString KeyCodeMap::FormatTwoStepReport(const unsigned char* report) const {
  return JoinedSteps(report, kTwoStepLayout);
}

CString KeyCodeMap::FormatThreeStepReport(const unsigned char* report) const {
  // Only a three-step device names its special functions; their display
  // names are no key text, so the main dialog turns them back before writing.
  const CString text = JoinedSteps(report, kThreeStepLayout);
  for (const SpecialFunction& function : SpecialFunctionTable) {
    if (text == function.keyText) return CString(function.displayName);
  }
  return text;
}
