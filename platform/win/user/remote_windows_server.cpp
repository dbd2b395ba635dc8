// The answering side of the window search: this process's socket, and the
// answers given on the thread of the message loop that serves it.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "platform/win/kernel/session_directory.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/winuser.h"

namespace win::user {
namespace {

using namespace std::chrono_literals;

constexpr auto kRequestLimit = 500ms;
// Callers served in one turn of the loop, so that a flood of them cannot
// hold the loop's other work back for long.
constexpr int kCallersPerTurn = 16;
constexpr int kBacklog = 16;

struct Server {
  int fd = -1;
  std::string path;
  pid_t owner = 0;  // a child made by fork inherits the socket but does not own its name
  LocalWindowCalls calls{};

  ~Server() { Close(); }

  void Close() {
    if (fd < 0) return;
    close(fd);
    if (owner == getpid()) unlink(path.c_str());
    fd = -1;
  }
};

Server& TheServer() {
  static Server server;
  return server;
}

std::uint64_t LocalValue(HWND hwnd) {
  auto value = reinterpret_cast<std::uintptr_t>(hwnd);
  return value <= UINT32_MAX ? value : 0;
}

// The window's text, cut to the room the caller gave (and to what one answer
// carries) as its own WM_GETTEXT cuts it.
std::string TextOf(HWND window, int room, const LocalWindowCalls& calls) {
  if (calls.sendMessage == nullptr || room <= 0) return {};
  auto length = static_cast<std::size_t>(
      std::max<LRESULT>(calls.sendMessage(window, WM_GETTEXTLENGTH, 0, 0), 0));
  std::vector<char> buffer(
      std::min({static_cast<std::size_t>(room), length + 1, peer::kMaxAnswerText + 1}));
  LRESULT copied = calls.sendMessage(window, WM_GETTEXT, buffer.size(),
                                     reinterpret_cast<LPARAM>(buffer.data()));
  return std::string(buffer.data(),
                     static_cast<std::size_t>(std::clamp<LRESULT>(copied, 0, buffer.size() - 1)));
}

// The answer to every request but Text.
std::uint64_t Value(const peer::Request& request, const LocalWindowCalls& calls) {
  HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request.window));
  switch (request.op) {
    case peer::Op::Find:
      if (calls.findWindow == nullptr) return 0;
      return LocalValue(calls.findWindow(request.className ? request.className->c_str() : nullptr,
                                         request.title ? request.title->c_str() : nullptr));
    case peer::Op::LastActivePopup:
      return calls.getLastActivePopup ? LocalValue(calls.getLastActivePopup(window)) : 0;
    case peer::Op::IsIconic:
      return calls.isIconic ? calls.isIconic(window) != FALSE : 0;
    case peer::Op::ShowWindow:
      return calls.showWindow ? calls.showWindow(window, request.argument) != FALSE : 0;
    case peer::Op::SetForeground:
      if (calls.setForegroundWindow == nullptr) return 0;
      if (!request.activationToken.empty() && calls.takeActivationToken != nullptr) {
        calls.takeActivationToken(request.activationToken.c_str());
      }
      return calls.setForegroundWindow(window) != FALSE;
    case peer::Op::DlgItem:
      return calls.getDlgItem ? LocalValue(calls.getDlgItem(window, request.argument)) : 0;
    case peer::Op::TextLength:
      if (calls.sendMessage == nullptr) return 0;
      return std::max<LRESULT>(calls.sendMessage(window, WM_GETTEXTLENGTH, 0, 0), 0);
    case peer::Op::IsEnabled:
      return calls.isWindowEnabled ? calls.isWindowEnabled(window) != FALSE : 0;
    case peer::Op::IsVisible:
      return calls.isWindowVisible ? calls.isWindowVisible(window) != FALSE : 0;
    case peer::Op::IconId: {
      if (calls.sendMessage == nullptr || calls.iconResourceId == nullptr) return 0;
      auto icon = reinterpret_cast<HICON>(calls.sendMessage(window, STM_GETICON, 0, 0));
      return icon != nullptr ? std::max(calls.iconResourceId(icon), 0) : 0;
    }
    case peer::Op::Text:
    case peer::Op::WindowRect:
      break;
  }
  return 0;
}

peer::Answer Answer(const peer::Request& request, const LocalWindowCalls& calls) {
  peer::Answer answer;
  if (request.op == peer::Op::WindowRect) {
    RECT rect{};
    HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request.window));
    if (calls.getWindowRect != nullptr && calls.getWindowRect(window, &rect)) {
      const LONG sides[] = {rect.left, rect.top, rect.right, rect.bottom};
      answer.value = 1;
      answer.text.assign(reinterpret_cast<const char*>(sides), sizeof sides);
    }
  } else if (request.op == peer::Op::Text) {
    answer.text = TextOf(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(request.window)),
                         request.argument, calls);
    answer.value = answer.text.size();
  } else {
    answer.value = Value(request, calls);
  }
  return answer;
}

void Serve(int connection) {
  ucred caller{};
  socklen_t length = sizeof caller;
  if (getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &caller, &length) != 0 ||
      !peer::MayAsk(caller)) {
    return;
  }
  char packet[peer::kMaxRequest];
  long size = peer::ReceiveBefore(connection, packet, sizeof packet,
                                  std::chrono::steady_clock::now() + kRequestLimit);
  if (size < 0 || static_cast<std::size_t>(size) > sizeof packet) return;
  std::optional<peer::Request> request = peer::Decode(packet, static_cast<std::size_t>(size));
  if (!request) return;
  // A copy: answering runs window procedures, which may change the calls.
  const LocalWindowCalls calls = TheServer().calls;
  std::vector<char> answer = peer::EncodeAnswer(Answer(*request, calls));
  send(connection, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

bool AnswerPeers(const LocalWindowCalls& calls) {
  Server& server = TheServer();
  server.calls = calls;
  if (server.fd >= 0 && server.owner == getpid()) return true;
  server.Close();

  std::optional<std::string> dir = kernel::SessionDirectory();
  if (!dir) return false;
  std::string path = peer::SocketPath(*dir, getpid());
  sockaddr_un address;
  if (!peer::SocketAddress(path, &address)) return false;

  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  auto bindAddress = [&] {
    return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  };
  // The name carries this process's id, so whatever holds it was left by a
  // process that has ended.
  bool bound = bindAddress() || (errno == EADDRINUSE && unlink(path.c_str()) == 0 && bindAddress());
  if (!bound || listen(fd, kBacklog) != 0) {
    close(fd);
    return false;
  }
  server.fd = fd;
  server.path = path;
  server.owner = getpid();
  return true;
}

void StopAnsweringPeers() { TheServer().Close(); }

int PeerRequestFd() {
  const Server& server = TheServer();
  return server.owner == getpid() ? server.fd : -1;
}

void ServePeerRequests() {
  for (int served = 0; served < kCallersPerTurn; ++served) {
    int listening = PeerRequestFd();
    if (listening < 0) return;
    int connection = accept4(listening, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    Serve(connection);
    close(connection);
  }
}

}  // namespace win::user
