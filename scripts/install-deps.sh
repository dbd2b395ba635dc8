#!/usr/bin/env bash
# Installs everything that building, running and testing Quillon needs, from Debian's packages.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libtinyxml-dev libudev-dev qt6-base-dev qt6-wayland libxcb-xkb-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  umockdev libumockdev-dev
  xvfb xdotool x11-utils x11-xkb-utils imagemagick desktop-file-utils weston
  fonts-dejavu-core fonts-nanum
  clang libclang-rt-14-dev
  python3
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
