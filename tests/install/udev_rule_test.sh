#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The udev rule grants access to exactly the models that the tool's device
# list reader serves: the children of the first HIDPIDVID in the first PIDVID,
# whatever else the file holds. For the shipped list the rule is the whole
# text below.
#   udev_rule_test.sh <make_udev_rule> <source dir>
set -euo pipefail
make_rule=$1 source=$2

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$make_rule" "$source/res/VeskPIDVID.xml" "$scratch/shipped.rules"
expected=$(cat <<'RULE'
# Generated from VeskPIDVID.xml; add models there, not here.
# Gives the logged-in user access to the hidraw nodes of the listed models,
# except those of USB interfaces that declare the boot keyboard or boot mouse
# protocol: through them any program of the session could read what is typed.
SUBSYSTEM!="hidraw", GOTO="quillon_end"
SUBSYSTEMS=="usb", ATTRS{bInterfaceClass}=="03", ATTRS{bInterfaceSubClass}=="01", ATTRS{bInterfaceProtocol}=="01|02", GOTO="quillon_end"
ATTRS{idVendor}=="1a2b", ATTRS{idProduct}=="3c4d", TAG+="uaccess"
ATTRS{idVendor}=="1a2b", ATTRS{idProduct}=="3c4e", TAG+="uaccess"
LABEL="quillon_end"
RULE
)
[ "$(cat "$scratch/shipped.rules")" = "$expected" ] || fail "the rule of the shipped list changed:
$(diff <(echo "$expected") "$scratch/shipped.rules")"

# Each case: a list, then the vendor:product pairs its rule grants, in order.
cases=(
  # A HIDPIDVID outside PIDVID, before it, is no list.
  '<HIDPIDVID><VID_1111_PID_1111/></HIDPIDVID>
   <PIDVID><HIDPIDVID><VID_2222_PID_2222/></HIDPIDVID></PIDVID>'
  '2222:2222'
  # Only the first HIDPIDVID of the first PIDVID counts.
  '<PIDVID><HIDPIDVID><VID_2222_PID_2222/></HIDPIDVID><HIDPIDVID><VID_3333_PID_3333/></HIDPIDVID></PIDVID>
   <PIDVID><HIDPIDVID><VID_4444_PID_4444/></HIDPIDVID></PIDVID>'
  '2222:2222'
  # Elements nested in an entry are no entries.
  '<PIDVID><HIDPIDVID><VID_5555_PID_5555><VID_6666_PID_6666/></VID_5555_PID_5555></HIDPIDVID></PIDVID>'
  '5555:5555'
  # Nor are names in character data or comments.
  '<PIDVID><HIDPIDVID><![CDATA[<VID_7777_PID_7777/>]]><!-- <VID_8888_PID_8888/> -->
   <VID_9999_PID_9999/></HIDPIDVID></PIDVID>'
  '9999:9999'
  # Any character between the halves, anything after them, either case; each
  # model once; a name without the two ids gives no rule.
  '<PIDVID><HIDPIDVID><vid_abcd.pid_ef01/><VID_ABCD_PID_EF01_OLD/><Model/><VID_12_PID_34/>
   <VID_0A0B_PID_0C0D a="1"/></HIDPIDVID></PIDVID>'
  'abcd:ef01 0a0b:0c0d'
  # A list the reader gives up on grants nothing.
  '<PIDVID><HIDPIDVID>'"$(printf '<a>%.0s' {1..80})"'</HIDPIDVID></PIDVID>'
  ''
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
  printf '%s\n' "${cases[i]}" >"$scratch/list.xml"
  "$make_rule" "$scratch/list.xml" "$scratch/list.rules" 2>/dev/null
  granted=$(sed -nE 's/^ATTRS\{idVendor\}=="(....)", ATTRS\{idProduct\}=="(....)", TAG\+="uaccess"$/\1:\2/p' \
              "$scratch/list.rules" | paste -sd' ')
  [ "$granted" = "${cases[i + 1]}" ] \
    || fail "case $((i / 2 + 1)): the rule grants '$granted', not '${cases[i + 1]}'"
done

[ "$failures" -eq 0 ] || exit 1
echo "udev rules: OK"
