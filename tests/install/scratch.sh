# SPDX-License-Identifier: MIT
# What the installation tests share, sourced by them: a scratch folder that
# goes at exit with the program a test started in it ($pid), `fail`, and the
# simulated capture key that a started program must send its first frame to.

scratch=$(mktemp -d)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Named objects of a session of its own, so that no running copy counts, and
# the key's description, whose frame log lands in the scratch folder.
prepare_simulated_key() {
  mkdir -m 700 "$scratch/session"
  cp "$(dirname "${BASH_SOURCE[0]}")/capture-key.xml" "$scratch/devices.xml"
}

# await_first_frame <seconds> <log> <what> [<command>]: waits until the key has
# received a frame while the program $pid runs. Should it end first, shows
# <log>, runs <command> (which may fail with a reason of its own) and fails
# saying that <what> ended; should no frame come in time, shows <log> and fails.
await_first_frame() {
  local seconds=$1 log=$2 what=$3 ended=${4:-}
  local tenths
  for ((tenths = 0; tenths < seconds * 10; tenths++)); do
    [ -s "$scratch/frames.log" ] && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      cat "$log" >&2
      if [ -n "$ended" ]; then $ended; fi
      fail "$what ended"
    fi
    sleep 0.1
  done
  [ -s "$scratch/frames.log" ] || { cat "$log" >&2; fail "$what: the device received no frame in $seconds s"; }
}
