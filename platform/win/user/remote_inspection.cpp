// SPDX-License-Identifier: MIT
// Both sides of reading other processes' dialogs: the calls on a window of
// another process and this process's answers, put in place as the module is
// loaded.
#include "platform/win/user/remote_inspection.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/user_state.h"
#include "platform/win/winuser.h"

namespace win::user {
namespace {

std::optional<peer::Answer> Ask(HWND hwnd, peer::Op op, int argument = 0) {
  peer::Request request;
  request.op = op;
  request.argument = argument;
  return AskWindowsProcess(hwnd, std::move(request));
}

BOOL AskWhether(HWND hwnd, peer::Op op) {
  std::optional<peer::Answer> answer = Ask(hwnd, op);
  return answer && answer->value != 0 ? TRUE : FALSE;
}

// ---- Asking ------------------------------------------------------------------

HWND WINAPI AskDlgItem(HWND dialog, int id) {
  std::optional<peer::Answer> answer = Ask(dialog, inspection::DlgItem, id);
  return answer ? WindowOfSameProcess(dialog, answer->value) : nullptr;
}

BOOL WINAPI AskIsWindowEnabled(HWND hwnd) { return AskWhether(hwnd, inspection::IsEnabled); }

BOOL WINAPI AskIsWindowVisible(HWND hwnd) { return AskWhether(hwnd, inspection::IsVisible); }

BOOL WINAPI AskWindowRect(HWND hwnd, LPRECT rect) {
  if (rect == nullptr) return FALSE;
  std::optional<peer::Answer> answer = Ask(hwnd, inspection::WindowRect);
  LONG sides[4];
  if (!answer || answer->value == 0 || answer->text.size() != sizeof sides) return FALSE;
  std::memcpy(sides, answer->text.data(), sizeof sides);
  *rect = RECT{sides[0], sides[1], sides[2], sides[3]};
  return TRUE;
}

// WM_GETTEXTLENGTH and WM_GETTEXT (cut as the window's own process cuts it,
// never splitting a character) are carried across; any other message is not:
// 0, with ERROR_NOT_SUPPORTED.
LRESULT WINAPI AskSendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETTEXTLENGTH) {
    std::optional<peer::Answer> answer = Ask(hwnd, inspection::TextLength);
    return answer ? static_cast<LRESULT>(std::min<std::uint64_t>(answer->value, INT_MAX)) : 0;
  }
  if (message == WM_GETTEXT) {
    auto buffer = reinterpret_cast<LPSTR>(lParam);
    int room = static_cast<int>(std::min<WPARAM>(wParam, INT_MAX));
    if (buffer == nullptr || room <= 0) return 0;
    buffer[0] = '\0';
    std::optional<peer::Answer> answer = Ask(hwnd, inspection::Text, room);
    return answer ? CopyText(answer->text, buffer, room) : 0;
  }
  SetLastError(ERROR_NOT_SUPPORTED);
  return 0;
}

// ---- Answering ---------------------------------------------------------------

HWND WindowOf(const peer::Request& request) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request.window));
}

std::uint64_t LocalValue(HWND hwnd) {
  auto value = reinterpret_cast<std::uintptr_t>(hwnd);
  return value <= UINT32_MAX ? value : 0;
}

peer::Answer ValueAnswer(std::uint64_t value) {
  peer::Answer answer;
  answer.value = value;
  return answer;
}

peer::Answer AnswerDlgItem(const peer::Request& request) {
  return ValueAnswer(LocalValue(GetDlgItem(WindowOf(request), request.argument)));
}

peer::Answer AnswerTextLength(const peer::Request& request) {
  return ValueAnswer(
      static_cast<std::uint64_t>(std::max<LRESULT>(SendMessageA(WindowOf(request), WM_GETTEXTLENGTH, 0, 0), 0)));
}

// The window's text, cut to the room the caller gave (and to what one answer
// carries) as its own WM_GETTEXT cuts it.
peer::Answer AnswerText(const peer::Request& request) {
  peer::Answer answer;
  HWND window = WindowOf(request);
  if (request.argument <= 0) return answer;
  auto length = static_cast<std::size_t>(std::max<LRESULT>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0), 0));
  std::vector<char> buffer(
      std::min({static_cast<std::size_t>(request.argument), length + 1, peer::kMaxAnswerText + 1}));
  LRESULT copied = SendMessageA(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  answer.text.assign(buffer.data(),
                     static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, buffer.size() - 1)));
  answer.value = answer.text.size();
  return answer;
}

peer::Answer AnswerIsEnabled(const peer::Request& request) {
  return ValueAnswer(IsWindowEnabled(WindowOf(request)) != FALSE);
}

peer::Answer AnswerIsVisible(const peer::Request& request) {
  return ValueAnswer(IsWindowVisible(WindowOf(request)) != FALSE);
}

peer::Answer AnswerIconId(const peer::Request& request) {
  auto icon = reinterpret_cast<HICON>(SendMessageA(WindowOf(request), STM_GETICON, 0, 0));
  return ValueAnswer(icon != nullptr ? static_cast<std::uint64_t>(std::max(IconResourceId(icon), 0)) : 0);
}

peer::Answer AnswerWindowRect(const peer::Request& request) {
  peer::Answer answer;
  RECT rect{};
  if (GetWindowRect(WindowOf(request), &rect)) {
    const LONG sides[] = {rect.left, rect.top, rect.right, rect.bottom};
    answer.value = 1;
    answer.text.assign(reinterpret_cast<const char*>(sides), sizeof sides);
  }
  return answer;
}

peer::Answer AnswerSystemMenuTexts(const peer::Request& request) {
  peer::Answer answer;
  HMENU menu = GetSystemMenu(WindowOf(request), FALSE);
  int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
  for (int position = 0; position < count; ++position) {
    char text[256] = "";
    GetMenuStringA(menu, static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
    answer.text += std::string(position > 0 ? "\n" : "") + text;
  }
  answer.value = static_cast<std::uint64_t>(std::max(count, 0));
  return answer;
}

// In place before main, so that a program linked with the module answers from
// its first window on without a line of its own.
[[maybe_unused]] const bool kInPlace = [] {
  SetRemoteReading({&AskDlgItem, &AskIsWindowEnabled, &AskIsWindowVisible, &AskWindowRect, &AskSendMessage});
  ServeRequestKind(inspection::DlgItem, &AnswerDlgItem);
  ServeRequestKind(inspection::TextLength, &AnswerTextLength);
  ServeRequestKind(inspection::Text, &AnswerText);
  ServeRequestKind(inspection::IsEnabled, &AnswerIsEnabled);
  ServeRequestKind(inspection::IsVisible, &AnswerIsVisible);
  ServeRequestKind(inspection::IconId, &AnswerIconId);
  ServeRequestKind(inspection::WindowRect, &AnswerWindowRect);
  ServeRequestKind(inspection::SystemMenuTexts, &AnswerSystemMenuTexts);
  return true;
}();

}  // namespace

int RemoteGetIconResourceId(HWND control) {
  std::optional<peer::Answer> answer = Ask(control, inspection::IconId);
  return answer ? static_cast<int>(std::min<std::uint64_t>(answer->value, INT_MAX)) : 0;
}

std::vector<std::string> RemoteGetSystemMenuTexts(HWND window) {
  std::vector<std::string> texts;
  std::optional<peer::Answer> answer = Ask(window, inspection::SystemMenuTexts);
  if (!answer || answer->value == 0) return texts;
  std::size_t from = 0;
  for (std::size_t end = answer->text.find('\n'); end != std::string::npos;
       end = answer->text.find('\n', from)) {
    texts.push_back(answer->text.substr(from, end - from));
    from = end + 1;
  }
  texts.push_back(answer->text.substr(from));
  return texts;
}

}  // namespace win::user
