// SPDX-License-Identifier: MIT
// How processes ask one another about their windows: one request and one
// answer per connection, over a sequenced-packet Unix socket named after the
// answering process in the session directory. Internal to platform/win.
#pragma once

#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace win::user::peer {

// The kinds of request of the window search. Further kinds (any other number
// but 0) carry the bare fixed part; a process answers those only where its
// build serves them (ServeRequestKind in remote_windows.h).
enum class Op : std::uint8_t {
  Find = 1,
  LastActivePopup,
  IsIconic,
  ShowWindow,
  SetForeground,
};

struct Request {
  Op op = Op::Find;
  std::uint32_t window = 0;     // a handle of the answering process
  // ShowWindow's command, or what a further kind of request takes.
  std::int32_t argument = 0;
  std::optional<std::string> className;  // Find: nothing stands for NULL
  std::optional<std::string> title;
  // SetForeground: the caller's permission from the desktop to bring a window
  // forward, handed on to the window's process (empty: it has none).
  std::string activationToken;
};

// A 64-bit value (a local handle of the answering process or a BOOL) and,
// for a further kind of request, what it carries besides (a text, say).
struct Answer {
  std::uint64_t value = 0;
  std::string text;
};

// The largest request taken; a longer class name or title is never a match.
constexpr std::size_t kMaxRequest = 4096;
// The longest text an answer carries; a longer one is cut, as by a buffer of
// that size.
constexpr std::size_t kMaxAnswerText = 32 * 1024;
// The longest activation token carried; desktops issue far shorter ones.
constexpr std::size_t kMaxActivationToken = 1024;

std::vector<char> Encode(const Request& request);
std::optional<Request> Decode(const char* data, std::size_t size);
std::vector<char> EncodeAnswer(const Answer& answer);
std::optional<Answer> DecodeAnswer(const char* data, std::size_t size);

// How long a caller waits for its answer, from before it connects.
constexpr std::chrono::milliseconds kAnswerLimit{2000};

std::string SocketPath(const std::string& sessionDirectory, pid_t pid);

// The address of the socket at `path`, for bind and connect. A path too long
// for a socket address (a deep home folder) is reached through a descriptor of
// its folder, as /proc/self/fd/<n>/<name>; the descriptor stays open as long
// as the object lives.
class SocketAddress {
 public:
  explicit SocketAddress(const std::string& path);
  ~SocketAddress();
  SocketAddress(const SocketAddress&) = delete;
  SocketAddress& operator=(const SocketAddress&) = delete;

  // False when the folder cannot be opened or the name alone is too long.
  bool Valid() const { return valid_; }
  const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&address_); }
  socklen_t Size() const { return sizeof address_; }

 private:
  sockaddr_un address_{};
  int folder_ = -1;
  bool valid_ = false;
};

// The processes whose sockets are in the directory, in the order of their ids.
std::vector<pid_t> PeersIn(const std::string& sessionDirectory);

// Sends one request and waits for its answer; nothing when the socket cannot
// be reached, the answer does not come in time or the peer refuses.
std::optional<Answer> Exchange(const std::string& socketPath, const Request& request);

// Receives one packet into `buffer` once it arrives before `deadline`; the
// packet's whole length (which may exceed `size`), or -1.
long ReceiveBefore(int fd, void* buffer, std::size_t size,
                   std::chrono::steady_clock::time_point deadline);

// Only callers of this process's own user are answered.
bool MayAsk(const ucred& caller);

}  // namespace win::user::peer
