#!/usr/bin/env bash
# Installs the build under /usr/local in a scratch DESTDIR and checks the
# layout: the program and its device list together in lib/quillon, the command
# on PATH as a relative link to it, the udev rule where udev reads it, the
# desktop entry and its icon. Then starts the installed command through the
# link, with a simulated capture key and no desktop (Qt's offscreen platform),
# and waits for the first frame the device receives: the program sends it only
# once it has found its device list, beside the link's target.
#   installed_files_test.sh <cmake> <build dir> <source dir>
set -euo pipefail
cmake=$1 build=$2 source=$3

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

root=$scratch/root/usr/local
DESTDIR=$scratch/root "$cmake" --install "$build" --prefix /usr/local >"$scratch/install.log" \
  || { cat "$scratch/install.log" >&2; fail "cmake --install failed"; }

for file in lib/quillon/quillon lib/quillon/VeskPIDVID.xml lib/udev/rules.d/70-quillon.rules \
            share/applications/quillon.desktop share/icons/hicolor/32x32/apps/quillon.png; do
  [ -f "$root/$file" ] || fail "$file is not installed"
done
[ -x "$root/lib/quillon/quillon" ] || fail "lib/quillon/quillon is not executable"
[ "$(readlink "$root/bin/quillon")" = ../lib/quillon/quillon ] \
  || fail "bin/quillon is not a link to ../lib/quillon/quillon"
cmp -s "$source/res/VeskPIDVID.xml" "$root/lib/quillon/VeskPIDVID.xml" \
  || fail "the installed device list is not res/VeskPIDVID.xml"
grep -q 'ATTRS{idVendor}=="1a2b", ATTRS{idProduct}=="3c4d", TAG+="uaccess"' \
  "$root/lib/udev/rules.d/70-quillon.rules" || fail "the udev rule does not name the listed models"
entry=$root/share/applications/quillon.desktop
for line in Name=Quillon Exec=quillon Icon=quillon; do
  grep -qx "$line" "$entry" || fail "the desktop entry lacks $line"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate --no-hints "$entry" || fail "the desktop entry is not valid"
else
  echo "desktop-file-validate is not installed; the desktop entry is not validated"
fi

# Named objects of a session of its own, so that no running copy counts.
mkdir -m 700 "$scratch/session"
cat >"$scratch/devices.xml" <<'XML'
<SimulatedDevices>
  <Device vid="0x1a2b" pid="0x3c4d" serial="QK-0001">
    <Interface number="1" input-length="64" output-length="64" frame-log="frames.log">
      <Firmware name="capture-key" variant="two-step" key="01 0f 00 00 00 00 00 00" delay="1000"/>
    </Interface>
  </Device>
</SimulatedDevices>
XML
(cd / && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
   XDG_RUNTIME_DIR="$scratch/session" QUILLON_HID="sim:$scratch/devices.xml" \
   "$root/bin/quillon") >"$scratch/run.log" 2>&1 &
pid=$!
for ((tenths = 0; tenths < 600; tenths++)); do
  [ -s "$scratch/frames.log" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$scratch/run.log" >&2; fail "the installed program ended"; }
  sleep 0.1
done
[ -s "$scratch/frames.log" ] || { cat "$scratch/run.log" >&2; fail "the device received no frame in 60 s"; }
echo "installed layout and device list: OK"
