#!/usr/bin/env bash
# The gdb pretty-printers of list/sentlist_gdb.py, loaded by the documented source line: gdb
# stops in each program, runs its command file (gdb_printers/NAME.gdb) and must print exactly
# gdb_printers/NAME.expected. Skipped (77) when there is no gdb, except in CI (CI=true), where it
# fails.
# usage: gdb_printers.sh GDB SOURCE_DIR NAME=PROGRAM...
set -euo pipefail
gdb=$1
source_dir=$2
shift 2
if ! command -v "$gdb" >/dev/null; then
  [ "${CI:-}" != true ] || { echo "FAILED: there is no gdb, and CI needs it"; exit 1; }
  echo "no gdb: skipped"
  exit 77
fi
here="$source_dir/tests/gdb_printers"
for pair in "$@"; do
  name=${pair%%=*}
  program=${pair#*=}
  status=0
  said=$("$gdb" -batch -nx -ex "source $source_dir/list/sentlist_gdb.py" -x "$here/$name.gdb" \
    "$program" 2>"$program.gdb-errors") || status=$?
  if ! diff -u "$here/$name.expected" - <<<"$said"; then
    cat "$program.gdb-errors"
    echo "FAILED: gdb printed otherwise for $name"
    exit 1
  fi
  [ "$status" = 0 ] || { cat "$program.gdb-errors"; echo "FAILED: gdb ended with $status"; exit 1; }
  echo "$name: gdb printed what was expected"
done
