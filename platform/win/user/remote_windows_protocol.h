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

enum class Op : std::uint8_t { Find = 1, LastActivePopup, IsIconic, ShowWindow, SetForeground };

struct Request {
  Op op = Op::Find;
  std::uint32_t window = 0;     // a handle of the answering process
  std::int32_t argument = 0;    // ShowWindow's command
  std::optional<std::string> className;  // Find: nothing stands for NULL
  std::optional<std::string> title;
};

// The largest request taken; a longer class name or title is never a match.
constexpr std::size_t kMaxRequest = 4096;

std::vector<char> Encode(const Request& request);
std::optional<Request> Decode(const char* data, std::size_t size);

std::string SocketPath(const std::string& sessionDirectory, pid_t pid);
// False when the path is too long for a socket address.
bool SocketAddress(const std::string& path, sockaddr_un* address);
// The processes whose sockets are in the directory, in the order of their ids.
std::vector<pid_t> PeersIn(const std::string& sessionDirectory);

// Sends one request and waits for its answer, a 64-bit value (a local handle
// of the answering process or a BOOL); nothing when the socket cannot be
// reached, the answer does not come in time or the peer refuses.
std::optional<std::uint64_t> Exchange(const std::string& socketPath, const Request& request);

// Receives one packet into `buffer` once it arrives before `deadline`; the
// packet's whole length (which may exceed `size`), or -1.
long ReceiveBefore(int fd, void* buffer, std::size_t size,
                   std::chrono::steady_clock::time_point deadline);

// Only callers of this process's own user are answered.
bool MayAsk(const ucred& caller);

}  // namespace win::user::peer
