#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what building and running Quillon needs (only what is missing),
# builds it without the tests and starts it on the desktop.
#
# To try it without hardware, name a simulated device file (a path relative
# to the repository's root, or to the folder you run this from):
#   QUILLON_HID=sim:res/sim/capture-key.xml bash scripts/run.sh
set -euo pipefail

# A simulated device file named relative to where this was started, taken
# before the script moves to the repository's root.
if [[ "${QUILLON_HID:-}" == sim:* ]]; then
  file=${QUILLON_HID#sim:}
  if [[ "$file" != /* && -e "$file" ]]; then
    export QUILLON_HID="sim:$(realpath "$file")"
  fi
fi

cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
# Everything a build without tests makes: the program, the udev rule that the
# README's "Device access" installs by hand, and every file that
# `cmake --install build` installs afterwards (the icons too).
cmake --build build -j "$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'TEXT'
Quillon is built (build/app/quillon), but there is no desktop to show its
window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Run this command in a
terminal of a desktop session (X11 or Wayland), or through ssh -X.
TEXT
  exit 1
fi

rule_installed() {
  local dir
  for dir in /etc/udev/rules.d /usr/local/lib/udev/rules.d /usr/lib/udev/rules.d /lib/udev/rules.d; do
    [ -e "$dir/70-quillon.rules" ] && return 0
  done
  return 1
}

if [[ "${QUILLON_HID:-}" == sim:* ]]; then
  file=${QUILLON_HID#sim:}
  if [ -e "$file" ]; then
    echo "Simulated devices from $file: edit the file to unplug or plug them in."
  else
    echo "There is no $file yet: Quillon starts without devices and plugs in" \
         "those it describes once it is written." >&2
  fi
elif [ "$(id -u)" -ne 0 ] && ! rule_installed; then
  echo "Note: the udev rule that lets you open the capture key is not installed;" \
       "README.md (Device access) says how." >&2
fi

# The device list is read beside the executable, where the build puts it.
exec build/app/quillon "$@"
