#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build under /usr/local in a scratch DESTDIR and checks the
# layout: exactly the expected files (no build tool, no test machinery), the
# program and its device list together in libexec/quillon, the command on PATH
# as a relative link to it, the udev rule where udev reads it, the desktop
# entry, its icon in every size and the AppStream description, both valid;
# and that what the program loads at run time comes from the packages named
# for running it. Then starts the installed command through the link, with a
# simulated capture key and no desktop (Qt's offscreen platform), and waits for
# the first frame the device receives: the program sends it only once it has
# found its device list, beside the link's target.
#   installed_files_test.sh <cmake> <build dir> <source dir>
set -euo pipefail
cmake=$1 build=$2 source=$3

source "$(dirname "$0")/scratch.sh"

root=$scratch/root/usr/local
DESTDIR=$scratch/root "$cmake" --install "$build" --prefix /usr/local >"$scratch/install.log" \
  || { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

id=io.github.quillon.Quillon
expected=(
  bin/quillon
  libexec/quillon/quillon
  libexec/quillon/VeskPIDVID.xml
  lib/udev/rules.d/70-quillon.rules
  share/applications/$id.desktop
  share/metainfo/$id.metainfo.xml
  share/icons/hicolor/scalable/apps/$id.svg
)
sizes=(16 22 24 32 48 64 128 256)
for size in "${sizes[@]}"; do expected+=("share/icons/hicolor/${size}x$size/apps/$id.png"); done
installed=$(cd "$scratch/root" && find . ! -type d | sed 's|^\./||' | sort)
wanted=$(printf 'usr/local/%s\n' "${expected[@]}" | sort)
[ "$installed" = "$wanted" ] \
  || fail "the installed files differ from the expected ones:"$'\n'"$(diff <(echo "$wanted") <(echo "$installed"))"

[ -x "$root/libexec/quillon/quillon" ] || fail "libexec/quillon/quillon is not executable"
[ "$(readlink "$root/bin/quillon")" = ../libexec/quillon/quillon ] \
  || fail "bin/quillon is not a link to ../libexec/quillon/quillon"
cmp -s "$source/res/VeskPIDVID.xml" "$root/libexec/quillon/VeskPIDVID.xml" \
  || fail "the installed device list is not res/VeskPIDVID.xml"
grep -q 'ATTRS{idVendor}=="1a2b", ATTRS{idProduct}=="3c4d", TAG+="uaccess"' \
  "$root/lib/udev/rules.d/70-quillon.rules" || fail "the udev rule does not name the listed models"

# Each bitmap has the size its folder names.
for size in "${sizes[@]}"; do
  png=$root/share/icons/hicolor/${size}x$size/apps/$id.png
  dimensions=$(od -An -tu1 -j16 -N8 "$png" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }')
  [ "$dimensions" = "${size}x$size" ] || fail "the ${size} px icon is $dimensions"
done

entry=$root/share/applications/$id.desktop
for line in Name=Quillon Exec=quillon Icon=$id; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then
  said=$(desktop-file-validate "$entry" 2>&1) || fail "the desktop entry is not valid: $said"
  [ -z "$said" ] || fail "desktop-file-validate warns: $said"
else
  echo "desktop-file-validate is not installed; the desktop entry is not validated"
fi
metainfo=$root/share/metainfo/$id.metainfo.xml
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
  || fail "the AppStream description does not launch the desktop entry"
grep -q "<project_license>MIT</project_license>" "$metainfo" \
  || fail "the AppStream description does not state the licence"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" || fail "the AppStream description is not valid"
else
  echo "appstreamcli is not installed; the AppStream description is not validated"
fi

# What the installed program needs at run time comes from the packages that
# scripts/install-deps.sh names for running it, the README's list for
# packagers: the libraries it links to, Qt's platform plugins for X11 and
# Wayland, and the fonts the dialogs are drawn with. The C and C++ runtimes
# come with every system.
if command -v dpkg-query >/dev/null; then
  run_set=" $(sed -n '/^run_packages=(/,/^)/{/[()]/d;p}' "$source/scripts/install-deps.sh" | tr -s ' \n' '  ') "
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || c++ -print-multiarch)
  libraries=$(readelf -d "$root/libexec/quillon/quillon" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
  needed=()
  # A sanitizer build links every library on its link line, used or not (the
  # test build's libcurl among them): its libraries are not the program's.
  if ! grep -qE '^lib(a|ub|t)san\.' <<<"$libraries"; then
    for library in $libraries; do needed+=("*/$multiarch/$library"); done
  fi
  needed+=("*/qt6/plugins/platforms/libqxcb.so" "*/qt6/plugins/platforms/libqwayland-generic.so")
  for family in "DejaVu Sans" NanumGothic; do
    font=$(fc-list ":family=$family" file | sed -n '1s/: *$//p')
    [ -n "$font" ] || fail "the dialogs' font $family is not installed"
    needed+=("$font")
  done
  owners=$(dpkg-query -S "${needed[@]}" 2>"$scratch/unowned") \
    || fail "no package holds:"$'\n'"$(cat "$scratch/unowned")"
  while read -r package; do
    case " libc6 libstdc++6 libgcc-s1 $run_set" in
      *" $package "*) ;;
      *) fail "install-deps.sh does not name $package, which the program needs to run:"$'\n'"$owners" ;;
    esac
  done < <(sed 's/: .*//' <<<"$owners" | tr ',' '\n' | sed 's/^ *//; s/:.*//' | sort -u)
else
  echo "dpkg-query is not there; the run-time packages are not checked"
fi

prepare_simulated_key
(cd / && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
   XDG_RUNTIME_DIR="$scratch/session" QUILLON_HID="sim:$scratch/devices.xml" \
   "$root/bin/quillon") >"$scratch/run.log" 2>&1 &
pid=$!
await_first_frame 60 "$scratch/run.log" "the installed program"
echo "installed layout and device list: OK"
