#!/usr/bin/env bash
# roster(1) as configured into the build tree says what the README's roster fault table says:
# each message the table quotes as "writes `TEXT`" is a tag of the manual's DIAGNOSTICS, and
# each tag there is such a message (`TEXT ...` stands for TEXT followed by a variable part);
# the statuses the table and the README's normal end give are the manual's EXIT STATUS tags,
# and each entry names the cases the README gives that status, by the words of the table's first
# column (what is in parentheses and a leading article left out). groff and man render the page
# without a warning, man at the 80 columns lintian reads it at.
# usage: manual_page.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
readme=$1/README.md
manual=$2/dialogue/roster.1
fail() { echo "FAILED: $*"; exit 1; }

# shellcheck source=support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/skip.sh"
for tool in groff man; do
  command -v "$tool" >/dev/null ||
    skip_or_fail "$tool is not installed, so the manual cannot be rendered"
done
[ -f "$manual" ] || fail "there is no configured manual at $manual"

warnings=$(groff -ww -man -z "$manual" 2>&1)
[ -z "$warnings" ] || fail "groff -ww warns about $manual:"$'\n'"$warnings"
warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings warns about $manual:"$'\n'"$warnings"

# The page as plain text, each paragraph on one line (so never broken or hyphenated).
page=$(groff -man -Tascii -P-cbou -rLL=2000n "$manual")
# section NAME: the lines of that section of the page, without the heading.
section() {
  printf '%s\n' "$page" | awk -v name="$1" '/^[^ ]/ { inside = ($0 == name); next } inside'
}
diagnostics=$(section DIAGNOSTICS)
exit_status=$(section "EXIT STATUS")
[ -n "$diagnostics" ] || fail "the manual has no DIAGNOSTICS section"
[ -n "$exit_status" ] || fail "the manual has no EXIT STATUS section"
# A tag of a .TP list sits at the section's indent, 7 columns; a long one on a line of its own,
# a short one followed by its text from column 15.
tags=$(printf '%s\n' "$diagnostics" | sed -n 's/^ \{7\}\([^ ].*\)$/\1/p')
statuses=$(printf '%s\n' "$exit_status" | sed -n 's/^ \{7\}\([0-9][0-9]*\) .*$/\1/p' | sort -u |
  paste -s -d ' ')

# The fault table: its header row, then every row up to the first line that is not one.
table=$(awk '/^\| input \| what the roster does \|$/ { inside = 1; next }
             inside && !/^\|/ { exit }
             inside && !/^\|---/' "$readme")
[ -n "$table" ] || fail "README.md has no roster fault table ('| input | what the roster does |')"

messages=()
declare -A cases=()
while IFS= read -r row; do
  row=${row#| }
  row=${row% |}
  input=${row%% | *}
  does=${row#* | }
  rest=$does
  while [[ $rest =~ writes\ \`([^\`]*)\` ]]; do
    messages+=("${BASH_REMATCH[1]}")
    rest=${rest#*"${BASH_REMATCH[0]}"}
  done
  if [[ $does =~ status\ ([0-9]+) ]]; then
    name=$(printf '%s\n' "$input" | sed -e 's/ *([^)]*)//g' -e 's/^\(a\|an\|the\) //')
    cases[$name]=${BASH_REMATCH[1]}
  fi
done <<<"$table"
normal_end=$(sed -n 's/^The normal end (.*) has status \([0-9][0-9]*\)\.$/\1/p' "$readme")
[ -n "$normal_end" ] || fail "README.md has no line 'The normal end (...) has status N.'"
cases["normal end"]=$normal_end
[ ${#messages[@]} -gt 0 ] || fail "README.md's fault table quotes no message as 'writes \`TEXT\`'"

# matches MESSAGE TAG: TAG is the message, or begins with it where the message ends in '...'.
matches() {
  if [[ $1 == *... ]]; then [[ $2 == "${1%...}"* ]]; else [ "$2" = "$1" ]; fi
}
for message in "${messages[@]}"; do
  found=false
  while IFS= read -r tag; do
    if matches "$message" "$tag"; then found=true; fi
  done <<<"$tags"
  $found || fail "the manual's DIAGNOSTICS does not name '$message', which README.md's table quotes"
done
while IFS= read -r tag; do
  found=false
  for message in "${messages[@]}"; do
    if matches "$message" "$tag"; then found=true; fi
  done
  $found || fail "the manual's DIAGNOSTICS names '$tag', which README.md's table does not quote"
done <<<"$tags"

readme_statuses=$(printf '%s\n' "${cases[@]}" | sort -u | paste -s -d ' ')
[ "$statuses" = "$readme_statuses" ] ||
  fail "the manual's EXIT STATUS gives the statuses '$statuses', README.md '$readme_statuses'"
for name in "${!cases[@]}"; do
  status=${cases[$name]}
  entry=$(printf '%s\n' "$exit_status" | sed -n "s/^ \{7\}$status  *//p")
  [[ $entry == *"$name"* ]] ||
    fail "the manual's EXIT STATUS $status does not name '$name', README.md's case of it"
done
echo "roster(1): the messages and the statuses ($statuses) agree with README.md; no warnings"
