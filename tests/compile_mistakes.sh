#!/usr/bin/env bash
# Mistakes that must not compile: tests/consumer/mistakes.cpp compiles as it stands, and fails,
# with the expected diagnostic, with each mistake defined.
# usage: compile_mistakes.sh COMPILER SOURCE_DIR
set -euo pipefail
compiler=$1
source_dir=$2
source="$source_dir/tests/consumer/mistakes.cpp"
compile() { "$compiler" -std=c++17 -fsyntax-only -I"$source_dir" "$@" "$source" 2>&1; }

compile || { echo "FAILED: the program does not compile without a mistake"; exit 1; }
failed=0
while IFS='|' read -r mistake expected; do
  if said=$(compile "-D$mistake"); then
    echo "FAILED: $mistake compiles"
    failed=1
  elif ! grep -q -E "$expected" <<<"$said"; then
    echo "FAILED: $mistake fails without saying /$expected/:"
    echo "$said" | head -5
    failed=1
  else
    echo "$mistake: refused"
  fi
done <<'TABLE'
MISTAKE_COPY_LIST|deleted
MISTAKE_ASSIGN_LIST|deleted
MISTAKE_VECTOR_OF_LISTS|deleted
MISTAKE_COPY_LIST_OF|deleted
MISTAKE_WRONG_MEMBER|a link is named by a pointer to a list_elem or sentlist::link data member
MISTAKE_NULL_MEMBER|a null one names none
MISTAKE_NULL_MEMBER_RECORD_OF|a null one names none
MISTAKE_VIRTUAL_BASE|the link lies in a virtual base of the record
MISTAKE_NOT_DERIVED|the record must be the class that declares the link, or a class derived
MISTAKE_VIEW_VIRTUAL_BASE|the link lies in a virtual base of the record
MISTAKE_VIEW_NOT_DERIVED|the record must be the class that declares the link, or a class derived
MISTAKE_MUTATE_CONST_LIST|discards qualifiers|not marked const
MISTAKE_CONST_LIST_RECORD|read-only|const-qualified
MISTAKE_CONST_ITERATOR_LINK|read-only|const-qualified
MISTAKE_CONST_ITERATOR_TO_MUTABLE|conversion from|no viable conversion
MISTAKE_CONST_RECORD|read-only|const-qualified
TABLE
exit "$failed"
