// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the key catalogue: as key text to the parsers and
// the name lookup, as a virtual-key code to the namer, and as a device reply to
// the formatters. Each formatter gets a buffer of exactly its frame length, so
// that a read past the frame is caught.
#include "keys/key_code_map.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const std::size_t kTwoStepFrameLength = 13;
const std::size_t kThreeStepFrameLength = 14;

void CheckStep(const KeyStep& step) {
  if (step.nameCount < 0 || step.nameCount > 3) std::abort();
  if (step.nameCount == 0 && (step.modifiers != 0 || step.keys[0] || step.keys[1] || step.keys[2])) {
    std::abort();
  }
}

std::vector<unsigned char> FrameOf(const std::uint8_t* data, std::size_t size, std::size_t length) {
  std::vector<unsigned char> frame(length, 0);
  std::memcpy(frame.data(), data, size < length ? size : length);
  return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const KeyCodeMap keyMap;
  const CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));

  const TwoStepKey twoStep = keyMap.ParseTwoStepKey(text);
  for (const KeyStep& step : twoStep.steps) CheckStep(step);
  const ThreeStepKey threeStep = keyMap.ParseThreeStepKey(text);
  for (const KeyStep& step : threeStep.steps) CheckStep(step);

  bool isModifier = false;
  keyMap.NameToCode(text, &isModifier);

  if (size >= sizeof(int)) {
    int virtualKey = 0;
    std::memcpy(&virtualKey, data, sizeof virtualKey);
    keyMap.VirtualKeyToName(virtualKey);
  }

  keyMap.FormatTwoStepReport(FrameOf(data, size, kTwoStepFrameLength).data());
  keyMap.FormatThreeStepReport(FrameOf(data, size, kThreeStepFrameLength).data());
  return 0;
}
