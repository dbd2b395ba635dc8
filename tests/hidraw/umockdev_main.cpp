// SPDX-License-Identifier: MIT
// The main of the test programs that need mock devices: without umockdev's
// preload library they skip (exit code 77), as CTest is told.
#include <cstdio>

#include <gtest/gtest.h>

#include "tests/hidraw/hidraw_testbed.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!hidraw_test::UnderUmockdev()) {
    std::fprintf(stderr, "needs umockdev: run under umockdev-wrapper\n");
    return 77;
  }
  return RUN_ALL_TESTS();
}
