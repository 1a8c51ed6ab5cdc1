#!/usr/bin/env bash
# The ID limit has one definition, roster/student_id.hpp, which CMake reads into
# roster_limits.json and the manual: the README's fault table states the same figure.
# usage: documented_limits.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$1
build_dir=$2
fail() { echo "FAILED: $*"; exit 1; }

limit=$(sed -n 's/^{"id_limit": \([0-9]*\)}$/\1/p' "$build_dir/roster_limits.json")
[[ $limit =~ ^[0-9]+$ ]] || fail "roster_limits.json holds no limit: $(cat "$build_dir/roster_limits.json")"
grep -q -F "reads an ID (a word of at most $limit bytes)" "$build_dir/dialogue/roster.1" ||
  fail "the manual does not say 'a word of at most $limit bytes'"
row="| an ID longer than $limit bytes | consumes the whole word, writes \`ID too long: at most $limit bytes\`,"
grep -q -F "$row" "$source_dir/README.md" ||
  fail "README.md's fault table has no row starting '$row'"
echo "the ID limit, $limit bytes: the header, the manual and the README agree"
