#!/usr/bin/env bash
# The gdb pretty-printers of list/sentlist_gdb.py, loaded by the documented source line: gdb
# stops in each program, runs its command file (gdb_printers/NAME.gdb) and must print exactly
# gdb_printers/NAME.expected. There an element's address is written @LVALUE@, which stands for
# the symbol and offset gdb shows for &LVALUE in this build: the offsets follow the pointer size
# and the records' layout. Skipped (77) when there is no gdb, except in CI (CI=true), where it
# fails; skipped too, with its reason, when GDB_CANNOT_RUN_THE_PROGRAMS gives one (a cross build).
# usage: gdb_printers.sh GDB SOURCE_DIR NAME=PROGRAM...
set -euo pipefail
gdb=$1
source_dir=$2
shift 2
# shellcheck source=support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/skip.sh"
command -v "$gdb" >/dev/null || skip_or_fail "there is no gdb"
if [ -n "${GDB_CANNOT_RUN_THE_PROGRAMS:-}" ]; then
  echo "SKIPPED: $GDB_CANNOT_RUN_THE_PROGRAMS"
  exit 77
fi
here="$source_dir/tests/gdb_printers"

# The expected text of NAME for PROGRAM, each @LVALUE@ replaced by what gdb shows for &LVALUE.
expected_of() {
  local text lvalue where
  text=$(<"$here/$1.expected")
  local -a lvalues=() asked=()
  mapfile -t lvalues < <(grep -o '@[^@]*@' <<<"$text" | sort -u | tr -d @)
  [ ${#lvalues[@]} -gt 0 ] || { printf '%s\n' "$text"; return; }
  for lvalue in "${lvalues[@]}"; do
    asked+=(-ex "output/a &($lvalue)" -ex 'echo \n')
  done
  local -a wheres=()
  mapfile -t wheres < <("$gdb" -batch -nx -ex 'set print asm-demangle on' "${asked[@]}" "$2")
  for i in "${!lvalues[@]}"; do
    where=${wheres[i]:-}
    if [[ $where != *" <"*">" ]]; then
      echo "FAILED: gdb showed no symbol for &(${lvalues[i]}): $where" >&2
      return 1
    fi
    text=${text//"@${lvalues[i]}@"/"<${where#*<}"}
  done
  printf '%s\n' "$text"
}
for pair in "$@"; do
  name=${pair%%=*}
  program=${pair#*=}
  status=0
  said=$("$gdb" -batch -nx -ex "source $source_dir/list/sentlist_gdb.py" -x "$here/$name.gdb" \
    "$program" 2>"$program.gdb-errors") || status=$?
  expected=$(expected_of "$name" "$program") || exit 1
  if ! diff -u <(printf '%s\n' "$expected") - <<<"$said"; then
    cat "$program.gdb-errors"
    echo "FAILED: gdb printed otherwise for $name"
    exit 1
  fi
  [ "$status" = 0 ] || { cat "$program.gdb-errors"; echo "FAILED: gdb ended with $status"; exit 1; }
  echo "$name: gdb printed what was expected"
done
