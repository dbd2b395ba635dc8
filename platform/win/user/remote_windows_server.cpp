// SPDX-License-Identifier: MIT
// The answering side of the window search: this process's socket, and the
// answers given on the thread of the message loop that serves it. That thread
// is the window's own, so it never waits on a caller: a request is read only
// once it has come whole, from the loop's one wait.
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/kernel/session_directory.h"
#include "platform/win/user/remote_windows.h"
#include "platform/win/user/remote_windows_protocol.h"
#include "platform/win/winuser.h"

namespace win::user {
namespace {

// A caller sends its request as soon as it has connected, and gives up on the
// answer after this long; keeping it longer would serve no one.
constexpr auto kSilenceLimit = peer::kAnswerLimit;
// Callers connected at once. When more come, the one who has waited longest
// is let go: a real caller sends at once, so turning newcomers away instead
// would let a few idle connections keep every real request out.
constexpr std::size_t kMaxCallers = 32;
// Connections taken in one turn of the loop, so that a flood of them cannot
// keep the loop from its other work.
constexpr int kAcceptsPerTurn = 2 * static_cast<int>(kMaxCallers);
constexpr int kBacklog = 16;
// How long the listening socket goes unwatched when a connection cannot be
// taken and no caller of ours can make room for it (the descriptors are held
// elsewhere): it stays readable all that time, and watching it would wake the
// loop at once again, without end. Short beside a caller's own wait.
constexpr devices::Millis kRetryAfterShortage{100};

struct Caller {
  int fd;
  devices::TimePoint deadline;
};

struct Server {
  int fd = -1;     // the listening socket
  int watch = -1;  // readable when the listening socket or any caller is
  std::string path;
  pid_t owner = 0;  // a child made by fork inherits the socket but does not own its name
  LocalWindowCalls calls{};
  std::deque<Caller> callers;  // in the order they came
  // While the listening socket is out of the watch: when it comes back.
  std::optional<devices::TimePoint> listenAgainAt;

  ~Server() { Close(); }

  void Close() {
    // Closing is enough to leave the watch: a child made by fork shares it
    // with its parent and must not change it.
    for (const Caller& caller : callers) close(caller.fd);
    callers.clear();
    if (watch >= 0) close(watch);
    watch = -1;
    listenAgainAt.reset();
    if (fd < 0) return;
    close(fd);
    if (owner == getpid()) unlink(path.c_str());
    fd = -1;
  }

  bool Watch(int connection) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = connection;
    return epoll_ctl(watch, EPOLL_CTL_ADD, connection, &event) == 0;
  }

  // Out of the watch before it is closed: a child made by fork may still hold
  // the same connection, which would keep it watched.
  void Unwatch(int connection) { epoll_ctl(watch, EPOLL_CTL_DEL, connection, nullptr); }

  void LetGo(int connection) {
    Unwatch(connection);
    close(connection);
  }

  void LetGoOldest() {
    LetGo(callers.front().fd);
    callers.pop_front();
  }

  // The listening socket rests until `then`, or until a caller goes.
  void StopListeningUntil(devices::TimePoint then) {
    Unwatch(fd);
    listenAgainAt = then;
  }

  void ListenAgain(devices::TimePoint now) {
    if (fd < 0 || !listenAgainAt) return;
    if (Watch(fd) || errno == EEXIST) {
      listenAgainAt.reset();
    } else {
      listenAgainAt = now + kRetryAfterShortage;
    }
  }

  // Keeps a caller whose request has not come yet.
  void Keep(int connection, devices::TimePoint deadline) {
    if (callers.size() >= kMaxCallers) LetGoOldest();
    if (!Watch(connection)) {
      close(connection);
      return;
    }
    callers.push_back({connection, deadline});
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

// Answers to the kinds of request beyond the window search, by kind.
std::array<PeerAnswer, 256>& FurtherAnswers() {
  static std::array<PeerAnswer, 256> answers{};
  return answers;
}

bool Serves(peer::Op op) {
  switch (op) {
    case peer::Op::Find:
    case peer::Op::LastActivePopup:
    case peer::Op::IsIconic:
    case peer::Op::ShowWindow:
    case peer::Op::SetForeground:
      return true;
  }
  return FurtherAnswers()[static_cast<std::uint8_t>(op)] != nullptr;
}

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
  }
  return 0;
}

peer::Answer Answer(const peer::Request& request, const LocalWindowCalls& calls) {
  if (PeerAnswer further = FurtherAnswers()[static_cast<std::uint8_t>(request.op)]) {
    return further(request);
  }
  peer::Answer answer;
  answer.value = Value(request, calls);
  return answer;
}

enum class Reading { Pending, Complete, Refused };

// The caller's request once it has come whole (a request is one packet);
// Refused when the caller hung up, sent what is no request or asked for a
// kind of answer this process does not give.
Reading Read(int connection, peer::Request* request) {
  char packet[peer::kMaxRequest];
  ssize_t size = recv(connection, packet, sizeof packet, MSG_TRUNC | MSG_DONTWAIT);
  if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
    return Reading::Pending;
  }
  if (size <= 0 || static_cast<std::size_t>(size) > sizeof packet) return Reading::Refused;
  std::optional<peer::Request> decoded = peer::Decode(packet, static_cast<std::size_t>(size));
  if (!decoded || !Serves(decoded->op)) return Reading::Refused;
  *request = std::move(*decoded);
  return Reading::Complete;
}

bool OfThisUser(int connection) {
  ucred caller{};
  socklen_t length = sizeof caller;
  return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &caller, &length) == 0 &&
         peer::MayAsk(caller);
}

struct Asked {
  int fd;
  peer::Request request;
};

// Takes the requests that have come whole off the callers kept so far, and
// lets go those who refused or stayed silent too long.
void CollectFromCallers(Server& server, devices::TimePoint now, std::vector<Asked>& asked) {
  for (auto it = server.callers.begin(); it != server.callers.end();) {
    peer::Request request;
    Reading reading = Read(it->fd, &request);
    if (reading == Reading::Pending && now < it->deadline) {
      ++it;
      continue;
    }
    if (reading == Reading::Complete) {
      server.Unwatch(it->fd);
      asked.push_back({it->fd, std::move(request)});
    } else {
      server.LetGo(it->fd);
    }
    it = server.callers.erase(it);
  }
}

bool ConnectionWaits(int listening) {
  pollfd socket{listening, POLLIN, 0};
  return poll(&socket, 1, 0) > 0;
}

// Takes the callers who have connected since; most have sent their request
// already.
void AcceptCallers(Server& server, devices::TimePoint now, std::vector<Asked>& asked) {
  for (int taken = 0; taken < kAcceptsPerTurn; ++taken) {
    int connection = accept4(server.fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (connection < 0) {
      const int error = errno;
      if (error == EINTR || error == ECONNABORTED) continue;
      // The descriptor is sought before the connection: a shortage says
      // nothing of whether one waits.
      if (error == EAGAIN || error == EWOULDBLOCK || !ConnectionWaits(server.fd)) return;
      // Out of descriptors (or memory): the connection stays queued and the
      // socket readable. The silent caller who has waited longest makes room,
      // as when there are too many callers; with none, the socket rests.
      if ((error == EMFILE || error == ENFILE) && !server.callers.empty()) {
        server.LetGoOldest();
        continue;
      }
      server.StopListeningUntil(now + kRetryAfterShortage);
      return;
    }
    peer::Request request;
    Reading reading = OfThisUser(connection) ? Read(connection, &request) : Reading::Refused;
    if (reading == Reading::Complete) {
      asked.push_back({connection, std::move(request)});
    } else if (reading == Reading::Pending) {
      server.Keep(connection, now + kSilenceLimit);
    } else {
      close(connection);
    }
  }
}

}  // namespace

void ServeRequestKind(peer::Op op, PeerAnswer answer) {
  FurtherAnswers()[static_cast<std::uint8_t>(op)] = answer;
}

bool AnswerPeers(const LocalWindowCalls& calls) {
  Server& server = TheServer();
  server.calls = calls;
  if (server.fd >= 0 && server.owner == getpid()) return true;
  server.Close();

  std::optional<std::string> dir = kernel::SessionDirectory();
  if (!dir) return false;
  std::string path = peer::SocketPath(*dir, getpid());
  peer::SocketAddress address(path);
  if (!address.Valid()) return false;

  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  auto bindAddress = [&] { return bind(fd, address.Get(), address.Size()) == 0; };
  // The name carries this process's id, so whatever holds it was left by a
  // process that has ended.
  bool bound = bindAddress() || (errno == EADDRINUSE && unlink(path.c_str()) == 0 && bindAddress());
  int watch = bound ? epoll_create1(EPOLL_CLOEXEC) : -1;
  if (!bound || listen(fd, kBacklog) != 0 || watch < 0) {
    if (bound) unlink(path.c_str());
    if (watch >= 0) close(watch);
    close(fd);
    return false;
  }
  server.fd = fd;
  server.watch = watch;
  server.path = path;
  server.owner = getpid();
  if (!server.Watch(fd)) {
    server.Close();
    return false;
  }
  return true;
}

void StopAnsweringPeers() { TheServer().Close(); }

int PeerRequestFd() {
  const Server& server = TheServer();
  return server.owner == getpid() ? server.watch : -1;
}

devices::TimePoint PeerRequestDeadline() {
  const Server& server = TheServer();
  if (server.owner != getpid()) return devices::TimePoint::max();
  devices::TimePoint deadline = server.listenAgainAt.value_or(devices::TimePoint::max());
  if (!server.callers.empty()) deadline = std::min(deadline, server.callers.front().deadline);
  return deadline;
}

void ServePeerRequests() {
  if (PeerRequestFd() < 0) return;
  Server& server = TheServer();
  const devices::TimePoint now = devices::Now();
  std::vector<Asked> asked;
  const std::size_t waiting = server.callers.size();
  CollectFromCallers(server, now, asked);
  // A caller who went has made room.
  if (server.listenAgainAt && (now >= *server.listenAgainAt || server.callers.size() < waiting)) {
    server.ListenAgain(now);
  }
  if (!server.listenAgainAt) AcceptCallers(server, now, asked);
  // Every request taken is answered, even when a window procedure run by an
  // answer stops the answering or serves callers again from a loop of its own:
  // these callers are no longer in the server's hands.
  for (const Asked& request : asked) {
    // A copy: answering runs window procedures, which may change the calls.
    const LocalWindowCalls calls = TheServer().calls;
    std::vector<char> answer = peer::EncodeAnswer(Answer(request.request, calls));
    // One packet to a caller that waits for it and has sent nothing else: a
    // socket too full to take it means a caller not worth waiting for.
    send(request.fd, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(request.fd);
  }
  // Their descriptors are free again.
  if (!asked.empty() && TheServer().owner == getpid()) TheServer().ListenAgain(now);
}

}  // namespace win::user
