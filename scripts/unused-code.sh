#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Lists code of ours that the program does not use.
#
#   bash scripts/unused-code.sh [scratch-build-folder]   (default: build-unused)
#
# Functions: builds the program unoptimised, one section per function, and
# links it with --gc-sections, so that it keeps exactly the functions it can
# reach. Every function of hid/, keys/, app/, sim/, res/ or platform/ that the
# program does not hold is listed, with the files of tests/, fuzz/ and bench/
# that name it (by its unqualified name, so a common name may match a
# different function: read before removing). One that nothing names is dead;
# one that only its own unit test names is dead all the same.
# Inline functions that no file calls are never emitted, so they do not show.
#
# Constants: the object-like macros of platform/win/*.h that no other line of
# the tree names.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-unused}
cd "$root"

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$root
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
flags="-O0 -g1 -ffunction-sections -fdata-sections"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,--gc-sections" >/dev/null
cmake --build "$build" --target quillon -j2 >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ours="$root"'/(hid|keys|app|sim|res|platform)/'

# "name<TAB>file" of every function defined in the files given, our sources only.
functions_of() {
  nm -C -l --defined-only "$@" 2>/dev/null |
    awk -F'\t' '$1 ~ /^[0-9a-f]+ [TtWw] / { sub(/^[0-9a-f]+ [TtWw] /, "", $1);
                                            f = $2; sub(/:[0-9]+$/, "", f);
                                            while (sub(/\/[^\/]+\/\.\.\//, "/", f)) {}
                                            print $1 "\t" f }' |
    grep -E "	$ours" | sort -u || true
}

mapfile -t objects < <(find "$build" -path '*/CMakeFiles/quillon*.dir/*' -name '*.o' \
  -not -path "$build/tests/*" -not -path "$build/bench/*" -not -path "$build/fuzz/*")
functions_of "${objects[@]}" >"$work/defined"
functions_of "$build/app/quillon" >"$work/program"
# Copies of the standard library's and Qt's inline functions are not ours.
comm -23 "$work/defined" "$work/program" | grep -vE '^(std::|Q[A-Z][A-Za-z]*(<[^>]*>)?::)' |
  sed "s|$root/||" >"$work/left-out" || true

: >"$work/named"
: >"$work/unnamed"
while IFS=$'\t' read -r function file; do
  # The unqualified name: what stands before the argument list, after the last "::".
  name=${function//(anonymous namespace)::/}
  name=${name%%(*}
  name=${name##*::}
  name=${name##* }
  users=$(grep -rlw --include='*.cpp' --include='*.h' -- "$name" tests fuzz bench 2>/dev/null |
    sort | tr '\n' ' ' || true)
  if [ -n "$users" ]; then
    printf '%s\t%s\t<- %s\n' "$function" "$file" "$users" >>"$work/named"
  else
    printf '%s\t%s\n' "$function" "$file" >>"$work/unnamed"
  fi
done <"$work/left-out"

echo "== Functions left out of the program: $(wc -l <"$work/left-out")"
echo "== Of those, named in tests/, fuzz/ or bench/: $(wc -l <"$work/named")"
cat "$work/named"
echo "== Named nowhere else: $(wc -l <"$work/unnamed")"
cat "$work/unnamed"

# Constants: object-like macros, each with the lines that name it elsewhere.
echo "== Constants of platform/win/*.h that nothing names"
total=0
unused=0
for header in platform/win/*.h; do
  names=$(grep -oE '^#define [A-Za-z_][A-Za-z0-9_]*( |$)' "$header" | awk '{ print $2 }' || true)
  [ -n "$names" ] || continue
  count=0
  none=()
  for name in $names; do
    count=$((count + 1))
    uses=$(grep -rwn --include='*.h' --include='*.cpp' --include='*.in' "$name" \
      hid keys app sim res platform tests fuzz bench |
      grep -vE "^$header:[0-9]+:#define $name( |$)" | head -1 || true)
    [ -n "$uses" ] || none+=("$name")
  done
  total=$((total + count))
  unused=$((unused + ${#none[@]}))
  echo "$header: ${#none[@]} of $count unused${none:+: ${none[*]}}"
done
echo "== Constants: $unused of $total unused"
