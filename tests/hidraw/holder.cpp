// SPDX-License-Identifier: MIT
#include "tests/hidraw/holder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hidraw_test {
namespace {

// Long enough never to be reached when things work.
constexpr int kPatienceMs = 5000;

}  // namespace

Holder::Holder(const std::string& name, bool share) {
  int toChild[2], fromChild[2];
  if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  const char* argv[] = {HIDRAW_HOLDER, name.c_str(), share ? "shared" : "exclusive", nullptr};
  if (posix_spawn(&pid_, HIDRAW_HOLDER, &actions, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  input_ = toChild[1];
  output_ = fromChild[0];
}

Holder::~Holder() {
  if (input_ >= 0) ::close(input_);  // tells it to end
  if (pid_ > 0) {
    // Its output closes when it ends; if it does not, it is made to.
    pollfd p{output_, POLLIN, 0};
    while (::poll(&p, 1, kPatienceMs) > 0) {
      char scratch[64];
      if (::read(output_, scratch, sizeof scratch) <= 0) break;
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (output_ >= 0) ::close(output_);
}

std::string Holder::Answer() {
  std::string line;
  pollfd p{output_, POLLIN, 0};
  while (!line.ends_with('\n') && ::poll(&p, 1, kPatienceMs) > 0) {
    char c;
    if (::read(output_, &c, 1) != 1) break;
    line += c;
  }
  if (line.ends_with('\n')) line.pop_back();
  return line;
}

}  // namespace hidraw_test
