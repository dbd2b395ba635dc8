#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the dependencies, builds with warnings as errors and runs every test:
# first a normal build, then the same suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the threaded suites under ThreadSanitizer,
# then the fuzz targets for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests

jobs=$(nproc)
passed=0
failed=0

# Runs ctest with the given arguments and adds its counts to the totals.
run_ctest() {
  local log
  log=$(mktemp)
  local status=0
  ctest "$@" 2>&1 | tee "$log" || status=$?
  local line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
  rm -f "$log"
  if [ -n "$line" ]; then
    local total bad
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    bad=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
  fi
  return "$status"
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DQUILLON_WERROR=ON
cmake --build build -j "$jobs"
run_ctest --test-dir build --output-on-failure -j "$jobs"

# What a packager and a new user do, beside the test builds: a plain configure
# with CMake's default generator, and run.sh, then cmake --install, on a fresh
# copy of the sources.
bash tests/install/plain_build_test.sh build-default
bash tests/install/run_script_test.sh

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON \
  -DBUILD_TESTING=ON -DQUILLON_WERROR=ON
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_ctest --test-dir build-asan --output-on-failure -j "$jobs"

# ThreadSanitizer excludes AddressSanitizer: a build of its own, of the suites
# whose processes run threads (labels "threads" and "x11"). Helper processes
# that a test starts report into its output without failing it, so their
# reports are looked for there too.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLON_TSAN=ON \
  -DBUILD_TESTING=ON -DQUILLON_WERROR=ON
cmake --build build-tsan -j "$jobs" --target threaded_tests
run_ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L '^(threads|x11)$'
if grep -q '^WARNING: ThreadSanitizer' build-tsan/Testing/Temporary/LastTest.log; then
  grep '^SUMMARY: ThreadSanitizer' build-tsan/Testing/Temporary/LastTest.log >&2
  echo "ThreadSanitizer reported in a helper process (build-tsan/Testing/Temporary/LastTest.log)" >&2
  exit 1
fi

if command -v clang++ >/dev/null; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLON_FUZZ=ON -DQUILLON_QT=OFF -DBUILD_TESTING=ON -DQUILLON_WERROR=ON
  cmake --build build-fuzz -j "$jobs"
  run_ctest --test-dir build-fuzz --output-on-failure -L fuzz
fi

echo "All: $passed passed, $failed failed"
