#!/usr/bin/env bash
# The headers as other projects meet them: tests/consumer/every_name.cpp, which uses every
# public name beside std::list and an ASSERT of its own, built with the library's sources by
# g++ and clang++, as C++17 and C++20, without exceptions or RTTI and with strict warnings as
# errors, then run; as C++11 and C++14 the first error is a header's own, naming C++17. A
# compiler that is not installed is skipped once the others are done (status 77), except in CI
# (CI=true), which installs both: there it fails.
# usage: consumer_matrix.sh SOURCE_DIR WORK_DIR [COMPILER...]
set -euo pipefail
source_dir=$1
work=$2
shift 2
[ $# -gt 0 ] && compilers=("$@") || compilers=(g++ clang++)
flags=(-fno-exceptions -fno-rtti -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
  -Wold-style-cast -Werror)
mkdir -p "$work"
# shellcheck source=support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/skip.sh"
built=0
missing=()
for compiler in "${compilers[@]}"; do
  if ! command -v "$compiler" >/dev/null; then
    missing+=("$compiler")
    continue
  fi
  for standard in 17 20; do
    for assert in none CONSUMER_ASSERT_BEFORE CONSUMER_ASSERT_AFTER; do
      program="$work/every_name-$(basename "$compiler")-$standard-$assert"
      define=()
      [ "$assert" = none ] || define=("-D$assert")
      "$compiler" -std=c++$standard "${define[@]}" "${flags[@]}" -I"$source_dir" \
        "$source_dir/tests/consumer/every_name.cpp" "$source_dir/list/list.cpp" -o "$program"
      said=$("$program")
      echo "$(basename "$compiler") C++$standard, ASSERT $assert: $said"
      built=$((built + 1))
    done
  done
  for old in 11 14; do
    if said=$("$compiler" -std=c++$old -I"$source_dir" -o "$work/every_name-c++$old.o" \
      -c "$source_dir/tests/consumer/every_name.cpp" 2>&1); then
      echo "FAILED: $(basename "$compiler") compiled the C++ layer as C++$old"
      exit 1
    fi
    first=$(grep -m 1 'error' <<<"$said" || true)
    if [[ $first != *'.hpp needs C++17 or later'* ]]; then
      echo "FAILED: $(basename "$compiler") C++$old: the first error is not the header's: $first"
      exit 1
    fi
  done
  echo "$(basename "$compiler") C++11 and C++14: the header's error naming C++17"
done
echo "$built builds, every one as documented"
[ ${#missing[@]} -eq 0 ] || skip_or_fail "there is no ${missing[*]}"
