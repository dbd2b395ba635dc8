// SPDX-License-Identifier: MIT
#include "platform/win/user/remote_windows_protocol.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace win::user::peer {
namespace {

constexpr char kSocketPrefix[] = "windows-";

// Fixed part of a request: op, which of the two texts are given, window, argument.
constexpr std::size_t kHeaderSize = 12;
constexpr std::uint8_t kHasClass = 1;
constexpr std::uint8_t kHasTitle = 2;

void AppendText(std::vector<char>& packet, const std::optional<std::string>& text) {
  if (text) packet.insert(packet.end(), text->begin(), text->end());
  packet.push_back('\0');
}

// The text at `at` up to its terminator, advancing `at` past it.
std::optional<std::string> TakeText(const char* data, std::size_t size, std::size_t& at) {
  const char* end = static_cast<const char*>(std::memchr(data + at, '\0', size - at));
  if (end == nullptr) return std::nullopt;
  std::string text(data + at, end);
  at = static_cast<std::size_t>(end - data) + 1;
  return text;
}

// Copies `path` into the address; false when it does not fit.
bool Fill(sockaddr_un& address, const std::string& path) {
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

std::vector<char> Encode(const Request& request) {
  std::vector<char> packet(kHeaderSize, '\0');
  packet[0] = static_cast<char>(request.op);
  packet[1] = static_cast<char>((request.className ? kHasClass : 0) | (request.title ? kHasTitle : 0));
  std::memcpy(&packet[4], &request.window, sizeof request.window);
  std::memcpy(&packet[8], &request.argument, sizeof request.argument);
  if (request.op == Op::Find) {
    AppendText(packet, request.className);
    AppendText(packet, request.title);
  }
  // Without a token it is the bare header of the other calls on a window.
  if (request.op == Op::SetForeground && !request.activationToken.empty()) {
    AppendText(packet, request.activationToken);
  }
  return packet;
}

std::optional<Request> Decode(const char* data, std::size_t size) {
  if (size < kHeaderSize) return std::nullopt;
  Request request;
  auto op = static_cast<std::uint8_t>(data[0]);
  if (op == 0) return std::nullopt;
  request.op = static_cast<Op>(op);
  std::memcpy(&request.window, data + 4, sizeof request.window);
  std::memcpy(&request.argument, data + 8, sizeof request.argument);
  if (request.op == Op::SetForeground && size > kHeaderSize) {
    std::size_t at = kHeaderSize;
    std::optional<std::string> token = TakeText(data, size, at);
    if (!token || token->empty() || token->size() > kMaxActivationToken || at != size) {
      return std::nullopt;
    }
    request.activationToken = std::move(*token);
    return request;
  }
  if (request.op != Op::Find) return size == kHeaderSize ? std::optional(request) : std::nullopt;

  auto given = static_cast<std::uint8_t>(data[1]);
  std::size_t at = kHeaderSize;
  std::optional<std::string> className = TakeText(data, size, at);
  std::optional<std::string> title = className ? TakeText(data, size, at) : std::nullopt;
  if (!title || at != size) return std::nullopt;
  if (given & kHasClass) request.className = std::move(className);
  if (given & kHasTitle) request.title = std::move(title);
  return request;
}

std::vector<char> EncodeAnswer(const Answer& answer) {
  std::vector<char> packet(sizeof answer.value);
  std::memcpy(packet.data(), &answer.value, sizeof answer.value);
  packet.insert(packet.end(), answer.text.begin(), answer.text.end());
  return packet;
}

std::optional<Answer> DecodeAnswer(const char* data, std::size_t size) {
  Answer answer;
  if (size < sizeof answer.value || size > sizeof answer.value + kMaxAnswerText) return std::nullopt;
  std::memcpy(&answer.value, data, sizeof answer.value);
  answer.text.assign(data + sizeof answer.value, size - sizeof answer.value);
  return answer;
}

std::string SocketPath(const std::string& sessionDirectory, pid_t pid) {
  return sessionDirectory + "/" + kSocketPrefix + std::to_string(pid);
}

SocketAddress::SocketAddress(const std::string& path) {
  address_.sun_family = AF_UNIX;
  if (Fill(address_, path)) {
    valid_ = true;
    return;
  }
  std::string::size_type slash = path.rfind('/');
  if (slash == std::string::npos) return;
  folder_ = open(slash == 0 ? "/" : path.substr(0, slash).c_str(),
                 O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) return;
  valid_ = Fill(address_, "/proc/self/fd/" + std::to_string(folder_) + path.substr(slash));
}

SocketAddress::~SocketAddress() {
  if (folder_ >= 0) close(folder_);
}

std::vector<pid_t> PeersIn(const std::string& sessionDirectory) {
  std::vector<pid_t> peers;
  DIR* dir = opendir(sessionDirectory.c_str());
  if (dir == nullptr) return peers;
  const std::size_t prefix = sizeof kSocketPrefix - 1;
  while (const dirent* entry = readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() <= prefix || name.size() > prefix + 9 || name.substr(0, prefix) != kSocketPrefix) {
      continue;
    }
    std::string_view digits = name.substr(prefix);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      continue;
    }
    pid_t pid = static_cast<pid_t>(std::stol(std::string(digits)));
    if (pid > 0) peers.push_back(pid);
  }
  closedir(dir);
  std::sort(peers.begin(), peers.end());
  return peers;
}

long ReceiveBefore(int fd, void* buffer, std::size_t size,
                   std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() < 0) return -1;
    pollfd waiting{fd, POLLIN, 0};
    int ready = poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return -1;
    ssize_t got = recv(fd, buffer, size, MSG_TRUNC | MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    return got;
  }
}

std::optional<Answer> Exchange(const std::string& socketPath, const Request& request) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
  SocketAddress address(socketPath);
  if (!address.Valid()) return std::nullopt;
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  std::optional<Answer> answer;
  std::vector<char> packet = Encode(request);
  if (packet.size() > kMaxRequest) {
    close(fd);
    return std::nullopt;
  }
  std::vector<char> received(sizeof Answer::value + kMaxAnswerText);
  // A Unix socket connects at once or not at all (EAGAIN when its queue is
  // full), so only the answer is waited for.
  if (connect(fd, address.Get(), address.Size()) == 0 &&
      send(fd, packet.data(), packet.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(packet.size())) {
    long size = ReceiveBefore(fd, received.data(), received.size(), deadline);
    if (size >= 0) answer = DecodeAnswer(received.data(), static_cast<std::size_t>(size));
  }
  close(fd);
  return answer;
}

bool MayAsk(const ucred& caller) { return caller.uid == geteuid(); }

}  // namespace win::user::peer
