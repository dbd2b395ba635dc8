// Asks the process behind a socket for a window by title, optionally as
// another user (which needs root), and writes "found", "none" or "no answer".
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/user/remote_windows_protocol.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (argc > 4 && std::strcmp(argv[3], "--uid") == 0) {
    auto id = static_cast<uid_t>(std::strtoul(argv[4], nullptr, 10));
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) return 3;
  }
  win::user::peer::Request request;
  request.op = win::user::peer::Op::Find;
  request.title = argv[2];
  auto answer = win::user::peer::Exchange(argv[1], request);
  std::printf("%s\n", !answer ? "no answer" : *answer != 0 ? "found" : "none");
  return 0;
}
