#!/usr/bin/env bash
# The version has one source, list/list.hpp's SENTLIST_VERSION_* macros, which
# cmake/sentlist_version.cmake reads for CMake and for every script: the version CMake
# configured with (not so for a project() given another version, or a build tree configured
# before the header changed), the CMake package's version file and, for a shared library, the
# SONAME are the header's, CHANGELOG.md has a dated entry for it and the Debian changelog's top
# entry is a revision of it.
# usage: version_sources.sh SOURCE_DIR BUILD_DIR CONFIGURED_VERSION LIBRARY_FILE
set -euo pipefail
source_dir=$1
build_dir=$2
configured=$3
library=$4
fail() { echo "FAILED: $*"; exit 1; }

header=$(cmake -P "$source_dir/cmake/sentlist_version.cmake")
[[ $header =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "the header's version is '$header'"
[ "$configured" = "$header" ] || fail "CMake configured $configured, the header says $header"
package=$(sed -n 's/^set(PACKAGE_VERSION "\(.*\)")$/\1/p' "$build_dir/sentlistConfigVersion.cmake")
[ "$package" = "$header" ] || fail "the CMake package says $package, the header $header"
grep -q -E "^## ${header//./\\.} \([0-9]{4}-[0-9]{2}-[0-9]{2}\)$" "$source_dir/CHANGELOG.md" ||
  fail "CHANGELOG.md has no dated entry '## $header (YYYY-MM-DD)'"
# The top entry, "sentlist (X.Y.Z-N) ...": its upstream version, the revision N dropped.
debian_changelog=$source_dir/debian/changelog
debian=$(sed -n '1s/^sentlist (\([0-9.]*\)-[0-9][0-9a-z.+~]*) .*/\1/p' "$debian_changelog")
[ "$debian" = "$header" ] ||
  fail "the Debian changelog's top entry is '$(head -n 1 "$debian_changelog")', the header says $header"
agree="header, CMake, package, CHANGELOG, Debian changelog"
if [[ $library == *.so* ]]; then
  agree+=", SONAME"
  soname=$(readelf -d "$library" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
  [ "$soname" = "libsentlist.so.${header%%.*}" ] || fail "the SONAME is $soname"
fi
echo "version $header: $agree agree"
