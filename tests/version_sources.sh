#!/usr/bin/env bash
# The version has one source, list/list.hpp's SENTLIST_VERSION_* macros: the version CMake
# configured with, the CMake package's version file and, for a shared library, the SONAME are
# the header's, and CHANGELOG.md has a dated entry for it.
# usage: version_sources.sh SOURCE_DIR BUILD_DIR CONFIGURED_VERSION LIBRARY_FILE
set -euo pipefail
source_dir=$1
build_dir=$2
configured=$3
library=$4
fail() { echo "FAILED: $*"; exit 1; }

header=$(for part in MAJOR MINOR PATCH; do
  sed -n "s/^#define SENTLIST_VERSION_$part \([0-9]*\)$/\1/p" "$source_dir/list/list.hpp"
done | paste -s -d .)
[[ $header =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the header's version is '$header'"
[ "$configured" = "$header" ] || fail "CMake configured $configured, the header says $header"
package=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/sentlistConfigVersion.cmake")
[ "$package" = "$header" ] || fail "the CMake package says $package, the header $header"
grep -q -E "^## ${header//./\\.} \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$" "$source_dir/CHANGELOG.md" ||
  fail "CHANGELOG.md has no dated entry '## $header (YYYY-MM-DD)'"
agree="header, CMake, package and CHANGELOG"
if [[ $library == *.so* ]]; then
  agree+=" and SONAME"
  soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "libsentlist.so.${header%%.*}" ] || fail "the SONAME is $soname"
fi
echo "version $header: $agree agree"
