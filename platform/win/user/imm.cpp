// SPDX-License-Identifier: MIT
// Input contexts: one per window, holding the input method's conversion and
// sentence modes.
#include "platform/win/imm.h"

#include "platform/win/user/user_state.h"

using namespace win::user;

namespace {

InputContext* ContextOf(HIMC context) {
  auto& contexts = State().inputContexts;
  auto it = contexts.find(context);
  return it == contexts.end() ? nullptr : &it->second;
}

}  // namespace

HIMC WINAPI ImmGetContext(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? w->inputContext : nullptr;
}

BOOL WINAPI ImmReleaseContext(HWND hwnd, HIMC context) {
  return (Find(hwnd) != nullptr && ContextOf(context) != nullptr) ? TRUE : FALSE;
}

BOOL WINAPI ImmGetConversionStatus(HIMC context, LPDWORD conversion, LPDWORD sentence) {
  InputContext* c = ContextOf(context);
  if (c == nullptr) return FALSE;
  if (conversion) *conversion = c->conversion;
  if (sentence) *sentence = c->sentence;
  return TRUE;
}

BOOL WINAPI ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
  InputContext* c = ContextOf(context);
  if (c == nullptr) return FALSE;
  c->conversion = conversion;
  c->sentence = sentence;
  return TRUE;
}
