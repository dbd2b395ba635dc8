// SPDX-License-Identifier: MIT
// The asking side of the window search: finding a window of another process
// and the calls on its handle.
#include "platform/win/user/remote_windows.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/win/kernel.h"
#include "platform/win/kernel/session_directory.h"
#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/user/user_state.h"

namespace win::user {
namespace {

// A remote handle: bit 62, the process id above bit 32 and the process's own
// handle below. Process ids take at most 22 bits.
static_assert(sizeof(std::uintptr_t) == 8, "remote handles need 64-bit handle values");
constexpr std::uintptr_t kRemoteTag = std::uintptr_t{1} << 62;
constexpr std::uintptr_t kTagBits = std::uintptr_t{3} << 62;

struct RemoteWindow {
  pid_t pid;
  std::uint32_t window;
};

HWND HandleOf(pid_t pid, std::uint64_t window) {
  if (pid <= 0 || window == 0 || window > UINT32_MAX) return nullptr;
  return reinterpret_cast<HWND>(kRemoteTag | (static_cast<std::uintptr_t>(pid) << 32) | window);
}

std::optional<RemoteWindow> Split(HWND hwnd) {
  auto value = reinterpret_cast<std::uintptr_t>(hwnd);
  RemoteWindow remote{static_cast<pid_t>((value & ~kTagBits) >> 32),
                      static_cast<std::uint32_t>(value)};
  if ((value & kTagBits) != kRemoteTag || remote.pid == 0 || remote.window == 0) return std::nullopt;
  return remote;
}

std::optional<peer::Answer> Ask(HWND hwnd, peer::Op op, int argument = 0) {
  peer::Request request;
  request.op = op;
  request.argument = argument;
  return AskWindowsProcess(hwnd, std::move(request));
}

BOOL AskWhether(HWND hwnd, peer::Op op, int argument = 0) {
  std::optional<peer::Answer> answer = Ask(hwnd, op, argument);
  return answer && answer->value != 0 ? TRUE : FALSE;
}

RemoteWindowReading& Reading() {
  static RemoteWindowReading reading;
  return reading;
}

}  // namespace

bool IsRemoteWindow(HWND hwnd) { return Split(hwnd).has_value(); }

std::optional<peer::Answer> AskWindowsProcess(HWND hwnd, peer::Request request) {
  std::optional<RemoteWindow> remote = Split(hwnd);
  std::optional<std::string> dir = kernel::SessionDirectory();
  std::optional<peer::Answer> answer;
  if (remote && dir) {
    request.window = remote->window;
    answer = peer::Exchange(peer::SocketPath(*dir, remote->pid), request);
  }
  if (!answer) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return answer;
}

HWND WindowOfSameProcess(HWND hwnd, std::uint64_t window) {
  std::optional<RemoteWindow> remote = Split(hwnd);
  return remote ? HandleOf(remote->pid, window) : nullptr;
}

void SetRemoteReading(const RemoteWindowReading& calls) { Reading() = calls; }

const RemoteWindowReading& RemoteReading() { return Reading(); }

HWND FindRemoteWindow(LPCSTR className, LPCSTR windowName) {
  // A class given as an atom means nothing to another process.
  if (className != nullptr && (reinterpret_cast<std::uintptr_t>(className) >> 16) == 0) return nullptr;
  std::optional<std::string> dir = kernel::SessionDirectory();
  if (!dir) return nullptr;
  peer::Request request;
  request.op = peer::Op::Find;
  if (className != nullptr) request.className = className;
  if (windowName != nullptr) request.title = windowName;
  for (pid_t pid : peer::PeersIn(*dir)) {
    if (pid == getpid()) continue;
    std::string path = peer::SocketPath(*dir, pid);
    if (kill(pid, 0) != 0 && errno == ESRCH) {
      unlink(path.c_str());
      continue;
    }
    std::optional<peer::Answer> found = peer::Exchange(path, request);
    if (found && found->value != 0) return HandleOf(pid, found->value);
  }
  return nullptr;
}

HWND RemoteGetLastActivePopup(HWND hwnd) {
  std::optional<peer::Answer> answer = Ask(hwnd, peer::Op::LastActivePopup);
  return answer ? WindowOfSameProcess(hwnd, answer->value) : nullptr;
}

BOOL RemoteIsIconic(HWND hwnd) { return AskWhether(hwnd, peer::Op::IsIconic); }

BOOL RemoteShowWindow(HWND hwnd, int command) {
  return AskWhether(hwnd, peer::Op::ShowWindow, command);
}

BOOL RemoteSetForegroundWindow(HWND hwnd) {
  peer::Request request;
  request.op = peer::Op::SetForeground;
  // A Wayland compositor lets a window come forward only on the strength of
  // a token it issued for the user's action, and hands one to the programs
  // that its launcher starts. The process being started is then the one with
  // the right to come forward, so it gives its token to the window's process.
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  if (token != nullptr && std::strlen(token) <= peer::kMaxActivationToken) {
    request.activationToken = token;
  }
  std::optional<peer::Answer> answer = AskWindowsProcess(hwnd, std::move(request));
  return answer && answer->value != 0 ? TRUE : FALSE;
}

}  // namespace win::user
