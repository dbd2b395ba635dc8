#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The build as a packager or a new user starts it: a plain configure without
# tests, with CMake's default generator (Makefiles on Linux), into a folder of
# its own. Then checks that
# - it builds, and compiles without -Werror (a newer compiler's new warning
#   must not break a distribution's build);
# - every object in our libraries links with what the build links: each symbol
#   it asks for is defined by one of our libraries or by a shared library that
#   the programs load. An object that asks for more links today only because
#   nothing pulls it out of its archive, and breaks the first program that does.
#   plain_build_test.sh <build dir> [<source dir>]
set -euo pipefail
export LC_ALL=C
build=$1
source=${2:-$(cd "$(dirname "$0")/../.." && pwd)}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

rm -rf "$build"
# The generator that CMake picks by itself, whatever the environment names.
env -u CMAKE_GENERATOR cmake -S "$source" -B "$build" -DBUILD_TESTING=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build "$build" -j "$(nproc)"

[ -s "$build/compile_commands.json" ] || fail "no compile commands"
if grep -qE -- '-Werror( |"|$)' "$build/compile_commands.json"; then
  fail "a plain configure compiles with -Werror"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t archives < <(find "$build" -name 'libquillon_*.a' | sort)
mapfile -t programs < <(find "$build" -type f -perm -u+x \( -name quillon -o -name make_udev_rule \))
[ "${#archives[@]}" -gt 0 ] && [ "${#programs[@]}" -gt 0 ] || fail "no libraries or programs in $build"

# What is defined: the archives, the shared libraries that the programs load,
# and the parts of the C and compiler runtime that every link adds statically.
{
  nm -g --defined-only "${archives[@]}" "$(c++ -print-file-name=libc_nonshared.a)" \
    "$(c++ -print-libgcc-file-name)" 2>/dev/null | awk 'NF == 3 { print $3 }'
  ldd "${programs[@]}" |
    awk '$2 == "=>" && $3 ~ /^\// { print $3 } $1 ~ /^\// && $1 !~ /:$/ { print $1 }' | sort -u |
    while read -r library; do
      nm -D --defined-only "$library" | awk 'NF == 3 { sub(/@.*/, "", $3); print $3 }'
    done
  # The linker's own.
  printf '%s\n' _GLOBAL_OFFSET_TABLE_ __dso_handle
} | sort -u >"$work/defined"

# What each object asks for, as "symbol<TAB>archive(object)".
for archive in "${archives[@]}"; do
  nm -u "$archive" | awk -v archive="${archive#"$build"/}" '
    /:$/ { object = substr($0, 1, length($0) - 1); next }
    $1 == "U" { print $2 "\t" archive "(" object ")" }'
done | sort -t $'\t' -k 1,1 >"$work/wanted"

unresolved=$(join -t $'\t' -v 1 "$work/wanted" "$work/defined" | c++filt)
[ -z "$unresolved" ] || fail "objects ask for symbols that nothing the build links defines:"$'\n'"$unresolved"
echo "plain build with the default generator: OK"
