// SPDX-License-Identifier: MIT
// Asks the process behind a socket for a window by title and then for that
// window's text, optionally as another user (which needs root), and writes
// "found <text>", "none" or "no answer".
#include <grp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/user/remote_inspection.h"
#include "platform/win/user/remote_windows_protocol.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (argc > 4 && std::strcmp(argv[3], "--uid") == 0) {
    auto id = static_cast<uid_t>(std::strtoul(argv[4], nullptr, 10));
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) return 3;
  }
  using namespace win::user::peer;
  Request find;
  find.op = Op::Find;
  find.title = argv[2];
  auto found = Exchange(argv[1], find);
  if (!found || found->value == 0) {
    std::printf("%s\n", found ? "none" : "no answer");
    return 0;
  }
  Request text;
  text.op = win::user::inspection::Text;
  text.window = static_cast<std::uint32_t>(found->value);
  text.argument = 256;
  auto answer = Exchange(argv[1], text);
  std::printf("found %s\n", answer ? answer->text.c_str() : "(no answer)");
  return 0;
}
