// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the decoding of the packets that processes of one
// login session exchange about their windows: as a request (another local
// process chooses it) and as an answer (the process asked chooses it). Each
// packet lies in a buffer of exactly its size. What decodes must encode to a
// packet that decodes to the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/win/user/remote_windows_protocol.h"

namespace peer = win::user::peer;

namespace {

bool Same(const peer::Request& a, const peer::Request& b) {
  return a.op == b.op && a.window == b.window && a.argument == b.argument &&
         a.className == b.className && a.title == b.title;
}

void CheckRequest(const std::vector<char>& packet) {
  const std::optional<peer::Request> request = peer::Decode(packet.data(), packet.size());
  if (!request) return;
  const std::vector<char> again = peer::Encode(*request);
  const std::optional<peer::Request> decoded = peer::Decode(again.data(), again.size());
  if (!decoded || !Same(*request, *decoded)) std::abort();
}

void CheckAnswer(const std::vector<char>& packet) {
  const std::optional<peer::Answer> answer = peer::DecodeAnswer(packet.data(), packet.size());
  if (!answer) return;
  if (answer->text.size() > peer::kMaxAnswerText) std::abort();
  const std::vector<char> again = peer::EncodeAnswer(*answer);
  if (again != packet) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<char> packet(data, data + size);
  CheckRequest(packet);
  CheckAnswer(packet);
  return 0;
}
