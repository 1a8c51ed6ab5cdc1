#!/usr/bin/env bash
# CHANGELOG.md keeps Keep a Changelog's form, so that whoever adds to it finds each change's
# place: "## Unreleased" first if at all, then the versions as "## X.Y.Z (YYYY-MM-DD)", newest
# first; under each, no headings but Added, Changed, Deprecated, Removed and Fixed, each at
# most once and in that order, and every item under one of them.
# usage: changelog_form.sh CHANGELOG
set -euo pipefail
changelog=$1
number=0
fail() { echo "FAILED: $changelog:$number: $*"; exit 1; }

headings=(Added Changed Deprecated Removed Fixed)
entry=""
version=""
last=-1
while IFS= read -r line; do
  number=$((number + 1))
  case $line in
    "## "*)
      title=${line#"## "}
      if [ "$title" = Unreleased ]; then
        [ -z "$entry" ] || fail "'## Unreleased' comes after $entry: it goes first"
      elif [[ $title =~ ^([0-9]+\.[0-9]+\.[0-9]+)\ \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$ ]]; then
        newer=$version
        version=${BASH_REMATCH[1]}
        if [ -n "$newer" ] && { [ "$newer" = "$version" ] ||
          [ "$(printf '%s\n' "$newer" "$version" | sort -V | tail -n 1)" != "$newer" ]; }; then
          fail "$version comes after $newer: the newest version goes first"
        fi
      else
        fail "'$line' is neither '## Unreleased' nor '## X.Y.Z (YYYY-MM-DD)'"
      fi
      entry=$title
      last=-1
      ;;
    "### "*)
      [ -n "$entry" ] || fail "'$line' comes before any version"
      heading=${line#"### "}
      at=-1
      for i in "${!headings[@]}"; do
        if [ "${headings[$i]}" = "$heading" ]; then at=$i; fi
      done
      [ "$at" -ge 0 ] || fail "'$line' under $entry: the headings are ${headings[*]}"
      [ "$at" -gt "$last" ] ||
        fail "'$line' under $entry: the headings go ${headings[*]}, each once"
      last=$at
      ;;
    "- "*)
      [ "$last" -ge 0 ] || fail "an item under ${entry:-no version} with no heading above it"
      ;;
  esac
done <"$changelog"
[ -n "$version" ] || fail "no version has an entry"
echo "$changelog: the versions newest first, each under Keep a Changelog's headings"
