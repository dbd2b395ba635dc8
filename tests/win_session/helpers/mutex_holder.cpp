// SPDX-License-Identifier: MIT
// Creates a named mutex and holds the handle until its standard input ends.
// With --gate it first waits for the end of descriptor 3, so that many holders
// can be let go at the same moment. Writes "created", "exists" or
// "failed <error>".
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/win/kernel.h"

namespace {

void WaitForEnd(int fd) {
  char byte;
  while (read(fd, &byte, 1) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  if (argc > 2 && std::strcmp(argv[2], "--gate") == 0) WaitForEnd(3);
  HANDLE mutex = CreateMutexA(nullptr, TRUE, argv[1]);
  DWORD error = GetLastError();
  if (mutex == nullptr) {
    std::printf("failed %u\n", error);
  } else {
    std::printf("%s\n", error == ERROR_ALREADY_EXISTS ? "exists" : "created");
  }
  std::fflush(stdout);
  WaitForEnd(0);
  return 0;
}
