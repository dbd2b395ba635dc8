#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's packages, what building and running Quillon needs;
# with --tests also what its tests, sanitizer build, fuzz targets and
# benchmarks need.
#   scripts/install-deps.sh [--tests]
set -euo pipefail

# Building the program and running it on an X11 or Wayland desktop.
packages=(
  build-essential cmake ninja-build pkg-config
  libtinyxml-dev libudev-dev qt6-base-dev qt6-wayland libxcb-xkb-dev
  librsvg2-bin
  fonts-dejavu-core fonts-nanum
)

# The tests: GoogleTest, mock hidraw devices, X and Wayland desktops of their
# own, the checks of the installed files, the URL reader's session (the
# program itself opens no URL), and clang for the fuzz targets.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  umockdev libumockdev-dev
  libcurl4-openssl-dev
  xvfb xdotool xclip x11-utils x11-xkb-utils imagemagick weston
  desktop-file-utils appstream
  clang libclang-rt-14-dev
  python3
)

case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
