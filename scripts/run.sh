#!/usr/bin/env bash
# Installs the dependencies, builds Quillon and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

if [ ! -x build/app/quillon ]; then
  echo "Quillon's window is not built yet: the libraries and their tests are." >&2
  exit 0
fi
exec build/app/quillon "$@"
