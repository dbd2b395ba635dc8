#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs, from Debian's packages, what building and running Quillon needs;
# with --tests also what its tests, sanitizer build, fuzz targets and
# benchmarks need. Only packages that are missing are installed: once all are
# there, it asks for no root and no network.
#   scripts/install-deps.sh [--tests]
set -euo pipefail

# Running the program on an X11 or Wayland desktop (the README's list for
# packagers): the Qt 6 libraries, of which libqt6gui6 holds the X11 (xcb)
# platform plugin, the Wayland plugin, libudev, TinyXML, xcb and xcb-xkb, and
# the fonts the dialogs are drawn with, Korean text included. The installation
# test checks that these hold what the installed program loads.
run_packages=(
  libqt6core6 libqt6gui6 libqt6widgets6 qt6-wayland
  libudev1 libtinyxml2.6.2v5 libxcb1 libxcb-xkb1
  fonts-dejavu-core fonts-nanum
)

# Building it.
build_packages=(
  build-essential cmake ninja-build pkg-config
  libtinyxml-dev libudev-dev qt6-base-dev libxcb-xkb-dev
  librsvg2-bin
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

packages=("${build_packages[@]}" "${run_packages[@]}")
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}") ;;
  *) echo "usage: $0 [--tests]" >&2; exit 2 ;;
esac

# dpkg-query names only the packages it knows, and fails when it knows not all.
installed=" $({ dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${packages[@]}" 2>/dev/null || true; } |
                sed -n 's/^installed //p' | tr '\n' ' ')"
missing=()
for package in "${packages[@]}"; do
  [[ "$installed" == *" $package "* ]] || missing+=("$package")
done
if [ "${#missing[@]}" -eq 0 ]; then exit 0; fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
