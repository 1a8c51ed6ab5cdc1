#!/usr/bin/env bash
# The reference's manual pages, as the build made them and as the dev component installs them:
# man (at the 80 columns lintian reads at), groff and mandoc -Tlint read every page without a
# word, and lexgrog its whatis entry; every function the library exports (nm of the built
# library) has its page, which shows that function's entry of list(3sentlist), an entry of its
# own;
# and after cmake --install --component dev into a scratch
# prefix, man 3 list_splice with that prefix's manual folder shows list_splice's entry, and the
# HTML is there.
# mandoc's one message let through: "lower case character in document title", a style note of
# mdoc's convention (titles in capitals); the pages' titles are the C and C++ names, which are
# spelled, and looked up, in lower case.
# usage: reference.sh BUILD_DIR LIBRARY MANDIR DOCDIR
set -euo pipefail
build=$1
library=$2
mandir=$3
docdir=$4
pages=$build/doc/man/man3
fail() { echo "FAILED: $*"; exit 1; }

# shellcheck source=support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/skip.sh"
for tool in man groff mandoc lexgrog nm cmake; do
  command -v "$tool" >/dev/null ||
    skip_or_fail "$tool is not installed, so the reference's pages cannot be checked"
done
[ -d "$pages" ] || fail "there are no manual pages in $pages (is SENTLIST_DOCS on?)"
export MANWIDTH=80 MANPAGER=cat PAGER=cat

count=0
for page in "$pages"/*.3.gz "$pages"/list.3sentlist.gz; do
  count=$((count + 1))
  said=$(man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$said" ] || fail "man --warnings warns about $page:"$'\n'"$said"
  said=$(zcat "$page" | groff -ww -man -z 2>&1)
  [ -z "$said" ] || fail "groff -ww warns about $page:"$'\n'"$said"
  said=$(zcat "$page" | mandoc -Tlint 2>&1 |
    grep -v 'STYLE: lower case character in document title' || true)
  [ -z "$said" ] || fail "mandoc -Tlint finds in $page:"$'\n'"$said"
  # Its whatis entry, as mandb and lintian read it.
  lexgrog "$page" >/dev/null || fail "lexgrog cannot read the NAME of $page: $(lexgrog "$page")"
done
[ "$count" -gt 0 ] || fail "$pages holds no page"

# The exported functions: the library's defined global symbols with C names. C++ ones, which
# the library does not export, are mangled (_Z...); names with two underscores are the
# compiler's (i386's __x86.get_pc_thunk.*, hidden in a shared library, global in an archive).
functions=$(nm -g --defined-only "$library" |
  awk 'NF == 3 && $2 ~ /^[TW]$/ && $3 !~ /^(_Z|__)/ { print $3 }' | sort -u)
[ -n "$functions" ] || fail "nm finds no function in $library"
for function in $functions; do
  [ -e "$pages/$function.3.gz" ] || fail "$function, which $library exports, has no page in $pages"
  # Its entry in the page's text: the function's signature, NAME (arguments).
  man -l "$pages/$function.3.gz" 2>/dev/null | grep -q "[ *]$function (" ||
    fail "man 3 $function (in $pages) does not show $function's entry"
done

# Each function's entry in list(3sentlist) is its own: Doxygen gives a function of a section (a
# named member group) that has no comment the first one's (DISTRIBUTE_GROUP_DOC, for the
# comments that cover several members), so a missing comment shows as two entries with one text.
# An entry: its heading at column 3 under "Function Documentation", its text at column 7.
entries=$(man -l "$pages/list.3sentlist.gz" 2>/dev/null |
  awk '/^[^ ]/ { inside = ($0 == "Function Documentation"); next }
       inside && /^   [^ ]/ { if (text != "") print text "\t" name; name = $0; text = ""; next }
       inside && /^       / { sub(/^ +/, ""); text = text " " $0 }
       END { if (text != "") print text "\t" name }')
[ -n "$entries" ] || fail "list(3sentlist) has no Function Documentation"
shared=$(cut -f1 <<<"$entries" | sort | uniq -d)
if [ -n "$shared" ]; then
  fail "list(3sentlist) gives these functions one text (a comment missing?):"$'\n'"$(grep -F -- \
    "$shared" <<<"$entries" | cut -f2)"
fi

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --component dev --prefix "$prefix" >/dev/null ||
  fail "cmake --install --component dev failed"
shown=$(man -M "$prefix/$mandir" 3 list_splice 2>&1) ||
  fail "man -M $prefix/$mandir 3 list_splice: $shown"
entry='void list_splice (list_elem \* before, list_elem \* first, list_elem \* last)'
grep -q "$entry" <<<"$shown" ||
  fail "man 3 list_splice, installed, does not show list_splice's entry:"$'\n'"$shown"
[ -f "$prefix/$docdir/html/index.html" ] || fail "the HTML is not installed in $docdir/html"
echo "reference: $count pages read by man, groff and mandoc without a word;" \
  "$(wc -w <<<"$functions") exported functions with their pages; man 3 list_splice works installed"
