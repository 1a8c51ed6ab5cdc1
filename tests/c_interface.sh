#!/usr/bin/env bash
# The C interface as C programs meet it. list/list.hpp compiled by each C compiler as C11 and C17
# with -Wall -Wextra -pedantic -Werror, at -O0 (the inline operations called, so the library must
# hold them) and -O2 (inlined); c_interface/consumer.c with a second C unit, and with a C++ unit
# or without one (whose own copies of the operations could hide missing ones), linked to the
# built library by the C compiler alone, run, its whole output and status compared, and its
# failed check too. Then every function the header declares must be in the library under its
# plain name, the C linkage a foreign-function interface finds. Before C11 (C89, gnu89, C99) and
# with -fgnu89-inline the header must stop at its own first error, which names C11, rather than
# leave two units that do not link. A compiler that is not installed
# is skipped once the others are done (status 77), except in CI (CI=true): there it fails.
# LIBRARY_NEEDS, when set, names a file the library needs linked after it: gcov's runtime, for a
# library built for coverage.
# usage: c_interface.sh SOURCE_DIR WORK_DIR LIBRARY C_COMPILER...
set -euo pipefail
source_dir=$1
work=$2
library=$3
shift 3
needs=()
[ -z "${LIBRARY_NEEDS:-}" ] || needs=("$LIBRARY_NEEDS")
tests="$source_dir/tests/c_interface"
mkdir -p "$work"
fail() { echo "FAILED: $*"; exit 1; }
# shellcheck source=support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/skip.sh"

skipped=()
for cc in "$@"; do
  if ! command -v "$cc" >/dev/null; then
    skipped+=("$cc")
    continue
  fi
  case $(basename "$cc") in
  clang*) cxx=clang++ ;;
  *) cxx=g++ ;;
  esac
  for standard in c11 c17; do
    for optimisation in -O0 -O2; do
      for units in mixed c-only; do
        name="$(basename "$cc")-$standard$optimisation-$units"
        out="$work/$name"
        mkdir -p "$out"
        flags=(-std="$standard" "$optimisation" -Wall -Wextra -pedantic -Werror -I"$source_dir")
        objects=("$out/consumer.o" "$out/other_unit.o")
        if [ "$units" = mixed ]; then
          "$cxx" -std=c++17 "$optimisation" -Wall -Wextra -pedantic -Werror -I"$source_dir" \
            -c "$tests/cxx_unit.cpp" -o "$out/cxx_unit.o"
          objects+=("$out/cxx_unit.o")
        else
          flags+=(-DC_UNITS_ONLY)
        fi
        "$cc" "${flags[@]}" -c "$tests/consumer.c" -o "$out/consumer.o"
        "$cc" "${flags[@]}" -c "$tests/other_unit.c" -o "$out/other_unit.o"
        "$cc" "${objects[@]}" "$library" "${needs[@]}" -Wl,-rpath,"$(dirname "$library")" \
          -o "$out/consumer"
        status=0
        "$out/consumer" >"$out/said" || status=$?
        diff -u "$tests/consumer.expected" "$out/said" || fail "$name: the output differs"
        [ "$status" = 0 ] || fail "$name: status $status"
        status=0
        said=$("$out/consumer" fail) || status=$?
        [ "$said" = $'popping an empty list\n[flushed]\nassertion `!list_empty (list)\' failed.' ] ||
          fail "$name: the failed check said: $said"
        [ "$status" = 255 ] || fail "$name: the failed check ended with status $status"
        echo "$name: built, ran as expected, failed check reported"
      done
    done
  done
  for old in -std=c89 -std=gnu89 -std=c99 "-std=c11 -fgnu89-inline"; do
    # shellcheck disable=SC2086 # the flags are words
    if said=$("$cc" $old -I"$source_dir" -c "$tests/consumer.c" -o "$work/old.o" 2>&1); then
      fail "$(basename "$cc") $old compiled the header"
    fi
    first=$(grep -m 1 'error' <<<"$said" || true)
    [[ $first == *'"list/list.hpp needs C11 or later'* ]] ||
      fail "$(basename "$cc") $old: the first error is not the header's: $first"
  done
  echo "$(basename "$cc"): before C11 and with -fgnu89-inline, the header's error naming C11"
done

declared=$(sed -n -E 's/^[^/]*SENTLIST_API .*[ *](list_[a-z_]+)\(.*/\1/p' \
  "$source_dir/list/list.hpp" | sort -u)
defined=$(nm --defined-only "$library" | awk 'NF == 3 && $2 ~ /^[TW]$/ { print $3 }' | sort -u)
[ "$(wc -l <<<"$declared")" -ge 28 ] || fail "read only these declarations: $declared"
missing=$(comm -23 <(echo "$declared") <(echo "$defined"))
[ -z "$missing" ] || fail "not in the library under their own names: $missing"
echo "$(wc -l <<<"$declared") functions of the header in the library with C linkage"
[ ${#skipped[@]} -eq 0 ] || skip_or_fail "not installed: ${skipped[*]}"
