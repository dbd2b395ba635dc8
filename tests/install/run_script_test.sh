#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's first steps, on a fresh copy of the sources (no build folder):
# - `bash scripts/run.sh` without a desktop builds, then says there is none;
# - after it, `scripts/install-deps.sh --tests` and a second run find every
#   package there and call neither apt-get nor sudo (both are stubs on PATH
#   that fail), and the second run starts the tool: with Qt's offscreen
#   platform and a simulated capture key, the key receives its first frame;
# - `cmake --install build` from the folder that the runs leave installs every
#   file of the README's table (installed_files_test.sh).
#   run_script_test.sh [<source dir>]
set -euo pipefail
source=${1:-$(cd "$(dirname "$0")/../.." && pwd)}

source "$(dirname "$0")/scratch.sh"

# The sources as a clone holds them.
copy=$scratch/quillon
mkdir "$copy"
tar -C "$source" --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -C "$copy" -xf -

status=0
(cd "$copy" && exec env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u QUILLON_HID \
   bash scripts/run.sh) >"$scratch/first.log" 2>&1 || status=$?
if [ "$status" -ne 1 ] || ! grep -q "there is no desktop" "$scratch/first.log"; then
  cat "$scratch/first.log" >&2
  fail "the first run did not build and then say that there is no desktop (exit status $status)"
fi
[ -x "$copy/build/app/quillon" ] || fail "the first run left no build/app/quillon"

mkdir "$scratch/stubs"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\nexit 1\n' "$tool" "$scratch/called" >"$scratch/stubs/$tool"
  chmod +x "$scratch/stubs/$tool"
done
asked() {
  [ ! -e "$scratch/called" ] || fail "$1 called: $(cat "$scratch/called")"
}
PATH="$scratch/stubs:$PATH" bash "$copy/scripts/install-deps.sh" --tests >"$scratch/deps.log" 2>&1 \
  || { cat "$scratch/deps.log" >&2; asked "install-deps.sh --tests"; fail "install-deps.sh --tests failed"; }
asked "install-deps.sh --tests"

prepare_simulated_key
(cd "$copy" && exec env -u DISPLAY -u WAYLAND_DISPLAY PATH="$scratch/stubs:$PATH" \
   QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$scratch/session" \
   QUILLON_HID="sim:$scratch/devices.xml" bash scripts/run.sh) >"$scratch/second.log" 2>&1 &
pid=$!
# The run configures and finds nothing to build before it starts the tool.
second_run_asked() { asked "the second run"; }
await_first_frame 120 "$scratch/second.log" "the second run" second_run_asked
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
asked "the second run"

bash "$copy/tests/install/installed_files_test.sh" cmake "$copy/build" "$copy" \
  || fail "installing from the folder that run.sh leaves"
echo "run.sh, a second run without apt-get, and installing after it: OK"
