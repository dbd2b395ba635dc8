// SPDX-License-Identifier: MIT
// Key text such as "Enter->LCtrl+LShift+V" into the step records that the
// device's set frames carry: "->" separates steps, "+" the names pressed
// together within a step.
#include "keys/key_code_map.h"

namespace {

const char kStepSeparator[] = "->";
const int kStepSeparatorLength = 2;
const char kNameSeparator = '+';
const int kMostNamesInStep = 3;

// Looks one name up and files it: a modifier's bit into the modifier byte,
// anything else (an unknown name as 0xFF) into the next free key slot.
void AddName(const KeyCodeMap& keyMap, const CString& name, KeyStep& step, int& keyCount) {
  bool isModifier = false;
  const int code = keyMap.NameToCode(name, &isModifier);
  if (isModifier) {
    step.modifiers |= static_cast<unsigned char>(code);
  } else {
    step.keys[keyCount++] = static_cast<unsigned char>(code);
  }
  ++step.nameCount;
}

// Reads up to three names from one step's text; later names are dropped. A
// "+" directly at the start of a name ends an empty one, as a "+" at the end
// of the text does, so every "+" separates and an empty piece counts as an
// unknown name.
KeyStep ReadStep(const KeyCodeMap& keyMap, const CString& stepText) {
  KeyStep step = {};
  int keyCount = 0;

  if (stepText.Find(kNameSeparator) < 0) {
    AddName(keyMap, stepText, step, keyCount);
    return step;
  }

  int position = 0;
  while (step.nameCount < kMostNamesInStep) {
    const int separator = stepText.Find(kNameSeparator, position);
    if (separator < 0) {
      AddName(keyMap, stepText.Mid(position), step, keyCount);
      break;
    }
    AddName(keyMap, stepText.Mid(position, separator - position), step, keyCount);
    position = separator + 1;
  }
  return step;
}

// Splits the text at its first "->": returns what stands before it, and
// `rest` receives what follows it, or nothing when there is none.
CString SplitStep(const CString& text, CString& rest) {
  const int separator = text.Find(kStepSeparator);
  if (separator < 0) {
    rest.Empty();
    return text;
  }
  rest = text.Mid(separator + kStepSeparatorLength);
  return text.Left(separator);
}

}  // namespace

TwoStepKey KeyCodeMap::ParseTwoStepKey(CString keyText) const {
  TwoStepKey key = {};
  if (keyText.IsEmpty()) return key;

  // Only the first "->" splits: a further one stays inside a name of step 2.
  CString step2Text;
  const CString step1Text = SplitStep(keyText, step2Text);

  key.steps[0] = ReadStep(*this, step1Text);
  if (step2Text.IsEmpty()) return key;
  key.steps[1] = ReadStep(*this, step2Text);
  return key;
}

ThreeStepKey KeyCodeMap::ParseThreeStepKey(CString keyText) const {
  ThreeStepKey key = {};
  if (keyText.IsEmpty()) return key;

  // The first two "->" split: a further one stays inside a name of step 3.
  CString afterStep1;
  CString step3Text;
  const CString step1Text = SplitStep(keyText, afterStep1);
  const CString step2Text = SplitStep(afterStep1, step3Text);

  key.steps[0] = ReadStep(*this, step1Text);
  if (step2Text.IsEmpty()) return key;
  key.steps[1] = ReadStep(*this, step2Text);
  if (step3Text.IsEmpty()) return key;
  key.steps[2] = ReadStep(*this, step3Text);
  return key;
}
