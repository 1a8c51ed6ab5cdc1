#!/usr/bin/env bash
# The ways another project or a packager takes the library in, each checked from a fresh build
# of the source tree: the static library installed and the tree moved (setup), then find_package
# from the install and from the build tree, pkg-config (also for several library folders),
# add_subdirectory and FetchContent from a local clone as a subproject, a consumer's shared
# library, the shared library build (Release, and Debug with gdb's printers), the Debian
# packages (checked and installed, made again byte for byte, upgraded to from 1.1.0's,
# installed beside i386's, made for arm64), configuring without the test dependencies and with
# BUILD_TESTING=OFF, C programs (CMake and pkg-config), and a parent that defines
# SENTLIST_NO_ASSERT.
# usage: routes.sh ROUTE SOURCE_DIR WORK_DIR
set -euo pipefail
route=$1
source=$(realpath "$2")
work=$(realpath -m "$3")
consumer_source="$source/tests/package/consumer"
mkdir -p "$work"
# The version has one source, the header's macros; consumers ask for MAJOR.MINOR.
version=$(cmake -P "$source/cmake/sentlist_version.cmake")
major=${version%%.*}
# The outer build's compiler (and generator, through CMAKE_GENERATOR) build every route.
cxx=${CXX:-c++}

fail() { echo "FAILED: $*"; exit 1; }
# shellcheck source=../support/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/skip.sh"
quiet() { "$@" >"$work/$route.log" 2>&1 || { cat "$work/$route.log"; fail "$*"; }; }

# Configures, builds and runs the consumer in folder $1 with the CMake arguments that follow.
consumer() {
  local build=$1
  shift
  rm -rf "$build"
  quiet cmake -S "$consumer_source" -B "$build" -DSENTLIST_VERSION="${version%.*}" "$@"
  quiet cmake --build "$build"
  local said
  said=$("$build/consumer")
  [ "$said" = "consumer: 3 numbers, sorted" ] || fail "the consumer said: $said"
  said=$("$build/namespaced_consumer")
  [ "$said" = "namespaced consumer: sorted" ] || fail "the namespaced consumer said: $said"
  echo "$route: consumer built and ran, with both spellings of the headers"
}

# A fresh build of the library and the roster alone, with the arguments given.
build_library() {
  local build=$1
  shift
  rm -rf "$build"
  quiet cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSENTLIST_TESTS=OFF \
    -DSENTLIST_BENCHMARKS=OFF "$@"
  quiet cmake --build "$build"
}

# printers_loaded PREFIX LIBRARY: gdb, running PREFIX's roster, auto-loads the printers
# installed under PREFIX for the library file named LIBRARY.
printers_loaded() {
  local auto_load="$1/share/gdb/auto-load" loaded
  loaded=$(gdb -batch -nx -iex "set auto-load scripts-directory $auto_load" \
    -iex "add-auto-load-safe-path $auto_load" -ex "break main" -ex "run </dev/null >/dev/null" \
    -ex "info auto-load python-scripts" "$1/bin/roster" 2>&1) || true
  grep -q "^Yes .*/${2//./\\.}-gdb\.py *$" <<<"$loaded" ||
    fail "gdb did not load the printers installed for $2: $loaded"
}

static=$work/static
moved=$work/moved

# The Debian packages dpkg-buildpackage makes from debian/ (through scripts/build-debs), and a
# scratch dpkg root to install them in: those of each architecture, those of all, and the
# debugging symbols dh_strip makes of the two with code.
arch_packages=("libsentlist$major" libsentlist-dev sentlist-roster)
all_packages=(sentlist-dev sentlist-doc)
dbgsym_packages=("libsentlist$major-dbgsym" sentlist-roster-dbgsym)
deb_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
native=$(dpkg --print-architecture)
debs=$work/debs # the deb route's packages, for the routes that install them
# The package trees debhelper filled in a build's OUT, and the files of package $2 built in $1.
package_tree() { echo "$1/sentlist-$version/debian/$2"; }
deb_file() {
  local architecture=$3
  [[ " ${all_packages[*]} " != *" $2 "* ]] || architecture=all
  echo "$1/${2}_${deb_version}_$architecture.deb"
}

# build_debs OUT DPKG_BUILDPACKAGE_ARGUMENT...: scripts/build-debs, its output in the route's log.
build_debs() { quiet "$source/scripts/build-debs" "$@"; }
# cross_compiler NAME: the route is skipped without Debian's cross compiler NAME, but in CI.
cross_compiler() { command -v "$1" >/dev/null || skip_or_fail "there is no $1"; }
# lintian_clean FILE...: lintian --pedantic finds no error and no warning in the files; its
# other tags (information and pedantic ones) and the overrides are shown.
lintian_clean() {
  local said
  # grep -v selecting nothing (status 1) is no failure; lintian's own status is kept.
  said=$(lintian --fail-on error,warning --pedantic --display-info --show-overrides "$@" 2>&1 |
    { grep -v 'running with root privileges' || [ $? -eq 1 ]; }) ||
    { echo "$said"; fail "lintian rejects $*"; }
  echo "$route: lintian finds no error or warning in $(cd "$(dirname "$1")" && echo "${@##*/}")${said:+; its other tags:}"
  [ -z "$said" ] || echo "$said"
}

# check_debs FOLDER ARCHITECTURE: the folder holds exactly the packages of that architecture and
# of all, and the -dbgsym ones, each with this version and architecture, a maintainer with an
# address, a synopsis of its own, its DEP-5 copyright (LICENSE's text), changelog.Debian.gz
# whose newest entry is this version, the upstream CHANGELOG.md as changelog.gz, and
# dependencies on nothing but the C and C++ runtimes and its own packages; lintian finds no
# error and no warning.
check_debs() {
  local folder=$1 architecture=$2
  local made wanted package
  made=$(find "$folder" -maxdepth 1 -name '*.deb' -printf '%f\n' | sort | xargs)
  wanted=$(for package in "${arch_packages[@]}" "${all_packages[@]}" "${dbgsym_packages[@]}"; do
    basename "$(deb_file "$folder" "$package" "$architecture")"
  done | sort | xargs)
  [ "$made" = "$wanted" ] || fail "the build made $made, not $wanted"
  local synopses=() ours
  ours=$(printf '%s|' "${arch_packages[@]}" "${all_packages[@]}" | sed 's/|$//; s/+/\\+/g')
  for package in "${arch_packages[@]}" "${all_packages[@]}" "${dbgsym_packages[@]}"; do
    local deb
    deb=$(deb_file "$folder" "$package" "$architecture")
    [ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "$deb: wrong name"
    [ "$(dpkg-deb -f "$deb" Version)" = "$deb_version" ] || fail "$deb: wrong version"
    [[ $deb == *"_$(dpkg-deb -f "$deb" Architecture).deb" ]] || fail "$deb: wrong architecture"
    dpkg-deb -f "$deb" Maintainer | grep -c -E '^[^<>@]+ <[^<>@ ]+@[^<>@ ]+\.[^<>@ ]+>$' >/dev/null ||
      fail "$deb: the maintainer has no address: $(dpkg-deb -f "$deb" Maintainer)"
    local depends
    depends=$(dpkg-deb -f "$deb" Depends)
    [ -z "$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([a-z0-9.+-]+).*/\1/' | sed '/^$/d' |
      grep -v -E "^(libc6|libstdc\+\+6|libgcc-s1|$ours)$" || true)" ] ||
      fail "$deb depends on more than the runtimes and its own packages: $depends"
    [[ $package != *-dbgsym ]] || continue
    synopses+=("$(dpkg-deb -f "$deb" Description | sed -n 1p)")
    local docs="$work/docs-$package-$architecture"
    rm -rf "$docs"
    dpkg-deb -x "$deb" "$docs"
    docs=$docs/usr/share/doc/$package
    head -n 1 "$docs/copyright" |
      grep -q -x 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
      fail "$deb: the copyright file is not in the machine-readable format"
    # The licence's text after its title and copyright line, as DEP-5 indents it.
    cmp -s <(awk 'body; /^License: Expat$/ && ++paragraphs == 2 { body = 1 }' "$docs/copyright") \
      <(sed -e '1,/^Copyright/d' -e '/./,$!d' -e 's/^$/./' -e 's/^/ /' "$source/LICENSE") ||
      fail "$deb: the copyright file's licence is not LICENSE's"
    zcat "$docs/changelog.Debian.gz" >"$docs/changelog.Debian"
    [ "$(dpkg-parsechangelog -l "$docs/changelog.Debian" -S Version)" = "$deb_version" ] ||
      fail "$deb: changelog.Debian.gz's newest entry is not $deb_version"
    zcat "$docs/changelog.gz" | cmp -s - "$source/CHANGELOG.md" ||
      fail "$deb: changelog.gz is not CHANGELOG.md"
  done
  [ "$(printf '%s\n' "${synopses[@]}" | sort -u | wc -l)" -eq ${#synopses[@]} ] ||
    fail "packages share a synopsis: $(printf '%s; ' "${synopses[@]}")"
  lintian_clean "$folder"/*.deb
}

# same_depends FOLDER ARCHITECTURE: its packages with code depend on the packages the native
# ones do, each with a version, and none lower than the native one's (an architecture's C
# library may begin later: arm64's at 2.17).
same_depends() {
  # One line a dependency: its name and its version (none for an unversioned one).
  depends_of() {
    dpkg-deb -f "$1" Depends | tr ',' '\n' | sed -E -e '/^ *$/d' \
      -e 's/^ *([^ ]+)( \((>=|=) ([^)]+)\))?.*/\1 \4/'
  }
  local package
  for package in "${arch_packages[@]}"; do
    local native_depends cross_depends name version native_version
    native_depends=$(depends_of "$(deb_file "$debs" "$package" "$native")")
    cross_depends=$(depends_of "$(deb_file "$1" "$package" "$2")")
    [ "$(cut -d' ' -f1 <<<"$native_depends")" = "$(cut -d' ' -f1 <<<"$cross_depends")" ] ||
      fail "$2's $package depends on $(xargs <<<"$cross_depends"), the native one on $(xargs <<<"$native_depends")"
    while read -r name version; do
      native_version=$(awk -v name="$name" '$1 == name { print $2 }' <<<"$native_depends")
      [ -n "$version" ] || fail "$2's $package depends on $name with no version"
      dpkg --compare-versions "$version" ge "$native_version" ||
        fail "$2's $package depends on $name $version, the native one on $native_version"
    done <<<"$cross_depends"
    echo "$route: $2's $package: Depends: $(dpkg-deb -f "$(deb_file "$1" "$package" "$2")" Depends)"
  done
}

# scratch_root ROOT ARCHITECTURE...: an empty dpkg root for these architectures, which knows the
# C and C++ runtimes for each as this machine has them (Multi-Arch: same, all three), standing
# for the whole system: their own dependencies are left out, so that apt finds nothing missing.
# in_root runs dpkg in the latest one.
scratch_root() {
  root=$1
  shift
  rm -rf "$root"
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/log"
  local runtimes architecture package
  runtimes=$(awk -v RS= -v ORS='\n\n' -v architecture="$native" \
    '/^Package: (libc6|libstdc\+\+6|libgcc-s1)\n/ && $0 ~ "\nArchitecture: " architecture "\n"' \
    /var/lib/dpkg/status)
  for architecture in "$@"; do
    # shellcheck disable=SC2001 # the field's whole line
    printf '%s\n\n' "$(sed -e "s/^Architecture: $native$/Architecture: $architecture/" \
      -e '/^\(Pre-\)\?Depends: /d' <<<"$runtimes")" \
      >>"$root/var/lib/dpkg/status"
    # The runtimes' files are not in the root: their lists are empty.
    for package in libc6 libstdc++6 libgcc-s1; do
      : >"$root/var/lib/dpkg/info/$package:$architecture.list"
    done
    [ "$architecture" = "$native" ] || in_root --add-architecture "$architecture"
  done
}
in_root() { quiet dpkg --root="$root" --force-not-root --log="$root/var/log/dpkg.log" "$@"; }
installed() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status} ${Version}' "$1" 2>/dev/null; }

case $route in
setup)
  build_library "$static"
  rm -rf "$work/installed" "$moved"
  quiet cmake --install "$static" --prefix "$work/installed"
  mv "$work/installed" "$moved" # every installed path must be relative to the prefix
  echo "setup: installed and moved to $moved"
  ;;
find-package-install)
  consumer "$work/by-find-package" -DCMAKE_PREFIX_PATH="$moved"
  ;;
find-package-build-tree)
  consumer "$work/by-build-tree" -Dsentlist_DIR="$static"
  ;;
pkg-config)
  pc_dir=$(dirname "$(find "$moved" -name sentlist.pc)")
  [ "$(realpath "$(PKG_CONFIG_PATH=$pc_dir pkg-config --variable=prefix sentlist)")" = "$moved" ] ||
    fail "pkg-config's prefix is not the installed tree's"
  # shellcheck disable=SC2046 # the flags are words
  "$cxx" -std=c++17 "$consumer_source/main.cpp" -o "$work/by-pkg-config" \
    $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs sentlist)
  [ "$("$work/by-pkg-config")" = "consumer: 3 numbers, sorted" ] || fail "the consumer failed"
  echo "pkg-config: consumer built and ran"
  ;;
pc-libdirs)
  for libdir in lib lib64 lib/x86_64-linux-gnu; do
    tree="$work/libdir-${libdir//\//-}"
    build_library "$tree/build" -DSENTLIST_ROSTER=OFF -DCMAKE_INSTALL_LIBDIR="$libdir"
    rm -rf "$tree/prefix" "$tree/moved"
    quiet cmake --install "$tree/build" --prefix "$tree/prefix"
    mv "$tree/prefix" "$tree/moved"
    pc_dir="$tree/moved/$libdir/pkgconfig"
    read -r -a cflags <<<"$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags sentlist)"
    [ ${#cflags[@]} -eq 2 ] && [ "$(realpath "${cflags[0]#-I}")" = "$tree/moved/include" ] &&
      [ "$(realpath "${cflags[1]#-I}")" = "$tree/moved/include/sentlist" ] ||
      fail "with libdir $libdir, pkg-config --cflags gives ${cflags[*]}"
    # shellcheck disable=SC2046
    "$cxx" -std=c++17 "$consumer_source/main.cpp" -o "$tree/consumer" \
      $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs sentlist)
    "$tree/consumer" >/dev/null || fail "the consumer failed with libdir $libdir"
    echo "pc-libdirs: $libdir right after moving the tree"
  done
  ;;
subdirectory)
  # As a subproject: the parent's build type is its own, and nothing of this project's is
  # built beyond the library or installed unless the parent asks for it.
  consumer "$work/by-subdirectory" -DSENTLIST_SOURCE_DIR="$source"
  build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$work/by-subdirectory/CMakeCache.txt")
  [ -z "$build_type" ] || fail "the parent's build type became '$build_type'"
  [ ! -e "$work/by-subdirectory/sentlist/roster" ] || fail "the roster was built for the parent"
  rm -rf "$work/parent-install"
  quiet cmake --install "$work/by-subdirectory" --prefix "$work/parent-install"
  # Paths inside the install only: the work folder's own name may hold "sentlist".
  own_files=$(cd "$work/parent-install" && find . -path '*sentlist*' -o -name roster)
  [ -z "$own_files" ] || fail "installing the parent installed this project's files: $own_files"
  consumer "$work/by-subdirectory-install" -DSENTLIST_SOURCE_DIR="$source" -DSENTLIST_INSTALL=ON
  quiet cmake --install "$work/by-subdirectory-install" --prefix "$work/parent-install-asked"
  [ -f "$work/parent-install-asked/include/sentlist/list/sentlist.hpp" ] ||
    fail "SENTLIST_INSTALL=ON did not install the headers"
  echo "subdirectory: parent's build type and install left alone; installs when asked"
  ;;
fetchcontent)
  rm -rf "$work/clone"
  quiet git clone -q "$source" "$work/clone"
  tag=$(git -C "$work/clone" rev-parse HEAD)
  consumer "$work/by-fetchcontent" -DSENTLIST_GIT="file://$work/clone" -DSENTLIST_GIT_TAG="$tag"
  ;;
consumer-shared-library)
  consumer "$work/by-shared-consumer" -DCMAKE_PREFIX_PATH="$moved" -DCONSUMER_SHARED=ON
  ;;
shared-build)
  build_library "$work/shared" -DBUILD_SHARED_LIBS=ON
  library=$(find "$work/shared" -maxdepth 2 -name 'libsentlist.so.*.*.*' | head -n 1)
  [ -n "$library" ] || fail "no versioned shared library"
  readelf -d "$library" | grep -q 'SONAME.*\[libsentlist\.so\.[0-9]*\]' || fail "no SONAME"
  exported=$(nm -D -C --defined-only "$library") || fail "nm cannot read $library"
  grep -q ' list_' <<<"$exported" || fail "the shared library exports no list_ function"
  # grep -v selecting nothing (status 1) is the pass; any other failure of it is not.
  foreign=$(awk '{ print $3 }' <<<"$exported" | { grep -v -E '^list_' || [ $? -eq 1 ]; })
  [ -z "$foreign" ] || fail "the shared library exports more than its functions: $foreign"
  rm -rf "$work/shared-installed" "$work/shared-moved"
  # A relative prefix, taken from the folder the install runs in: gdb must find the printers
  # where they are put for the library's absolute path.
  (cd "$work" && quiet cmake --install "$work/shared" --prefix shared-installed)
  if command -v gdb >/dev/null || [ "${CI:-}" = true ]; then
    printers_loaded "$work/shared-installed" "libsentlist.so.$version"
  fi
  mv "$work/shared-installed" "$work/shared-moved"
  said=$(printf '1 A 3 4\n' | "$work/shared-moved/bin/roster") || fail "the installed roster failed"
  grep -q '^A$' <<<"$said" || fail "the installed roster did not list A"
  consumer "$work/by-shared-library" -DCMAKE_PREFIX_PATH="$work/shared-moved"
  echo "shared-build: SONAME, only list_* exported, printers auto-loaded, roster starts after moving"
  ;;
shared-debug)
  # A Debug shared build: its library carries the d suffix, and gdb, running the installed
  # roster, auto-loads the printers installed under that library's name.
  command -v gdb >/dev/null || skip_or_fail "there is no gdb"
  build_library "$work/shared-debug" -DBUILD_SHARED_LIBS=ON -DCMAKE_BUILD_TYPE=Debug
  name=libsentlistd.so.$version
  [ -n "$(find "$work/shared-debug" -maxdepth 2 -name "$name")" ] || fail "the build made no $name"
  rm -rf "$work/shared-debug-installed"
  quiet cmake --install "$work/shared-debug" --prefix "$work/shared-debug-installed"
  printers_loaded "$work/shared-debug-installed" "$name"
  echo "shared-debug: gdb auto-loads the printers installed for $name"
  ;;
deb)
  # The packages dpkg-buildpackage makes, its build-time tests run: the names Debian gives them,
  # lintian with no error and no warning, the library's shlibs, symbols and ldconfig trigger,
  # both library packages Multi-Arch: same, the binaries hardened and stripped; the source
  # package, which lintian passes too; and all of them installed together into a scratch root
  # (dpkg --root), used there (man 3 included), removed and purged.
  build_debs "$debs"
  grep -q -E '^ *(debian/rules override_)?dh_auto_test' "$debs/build-debs.log" &&
    grep -q -E '100% tests passed, 0 tests failed out of [1-9]' "$debs/build-debs.log" ||
    fail "dh_auto_test ran no test: $debs/build-debs.log"
  check_debs "$debs" "$native"
  # No file of theirs is one that a package this machine has installed holds (manpages-dev's
  # list(3), say), which would stop dpkg from installing them beside it.
  files=$(for deb in "$debs"/*.deb; do dpkg-deb --fsys-tarfile "$deb" | tar -t; done |
    sed -n 's|^\./\(.*[^/]\)$|/\1|p' | sort -u)
  # dpkg-query -S fails for the files no package holds, which is the pass.
  taken=$(xargs -r dpkg-query -S <<<"$files" 2>/dev/null |
    grep -v -E "^($(printf '%s|' "${arch_packages[@]}" "${all_packages[@]}" "${dbgsym_packages[@]}" | sed 's/|$//'))(:[a-z0-9]+)?: " || true)
  [ -z "$taken" ] || fail "the packages hold files that installed packages hold: $taken"
  build_debs "$work/debs-source" -S
  lintian_clean "$work/debs-source/sentlist_${deb_version}.dsc"
  deb() { deb_file "$debs" "$1" "$native"; }
  library=$(deb "libsentlist$major")
  dpkg-deb -I "$library" shlibs | grep -c "^libsentlist $major libsentlist$major (>= $version)$" >/dev/null ||
    fail "libsentlist$major has no shlibs for SONAME $major"
  dpkg-deb -I "$library" symbols | grep -c "^libsentlist.so.$major libsentlist$major " >/dev/null ||
    fail "libsentlist$major has no symbols file"
  dpkg-deb -I "$library" symbols | grep -c '^\* Build-Depends-Package: libsentlist-dev$' >/dev/null ||
    fail "libsentlist$major's symbols name no Build-Depends-Package"
  dpkg-deb -I "$library" triggers | grep -c '^activate-noawait ldconfig$' >/dev/null ||
    fail "libsentlist$major has no ldconfig trigger"
  for package in "libsentlist$major" libsentlist-dev; do
    [ "$(dpkg-deb -f "$(deb "$package")" Multi-Arch)" = same ] || fail "$package is not Multi-Arch: same"
  done
  for package in sentlist-roster sentlist-doc; do
    [ "$(dpkg-deb -f "$(deb "$package")" Multi-Arch)" = foreign ] ||
      fail "$package is not Multi-Arch: foreign"
  done
  dev=$(deb libsentlist-dev)
  [ "$(dpkg-deb -f "$dev" Depends)" = "libsentlist$major (= $deb_version)" ] ||
    fail "libsentlist-dev depends on: $(dpkg-deb -f "$dev" Depends)"
  for field in Replaces Breaks; do
    [ "$(dpkg-deb -f "$dev" $field)" = "sentlist-dev (<< 2.0.0)" ] ||
      fail "libsentlist-dev's $field: $(dpkg-deb -f "$dev" $field)"
  done
  transitional=$(deb sentlist-dev)
  [ "$(dpkg-deb -f "$transitional" Section)" = oldlibs ] &&
    [ "$(dpkg-deb -f "$transitional" Depends)" = libsentlist-dev ] ||
    fail "sentlist-dev is not a transitional package for libsentlist-dev"
  libdir=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
  contents=$(dpkg-deb -c "$dev")
  for file in libsentlist.a libsentlist.so pkgconfig/sentlist.pc cmake/sentlist/sentlistConfig.cmake; do
    grep -q " \./usr/lib/$libdir/$file\( ->.*\)\?$" <<<"$contents" || fail "libsentlist-dev lacks $file"
  done
  grep -q ' \./usr/share/man/man3/list_splice\.3\.gz\( ->.*\)\?$' <<<"$contents" ||
    fail "libsentlist-dev holds no list_splice(3)"
  dpkg-deb -c "$(deb sentlist-doc)" | grep -c ' \./usr/share/doc/sentlist-doc/html/index\.html$' >/dev/null ||
    fail "sentlist-doc holds no usr/share/doc/sentlist-doc/html/index.html"
  # The symbols file gives the version of the newest symbol the roster calls, not this version.
  dpkg-deb -f "$(deb sentlist-roster)" Depends | grep -q "libsentlist$major (>= [0-9]" ||
    fail "sentlist-roster does not depend on libsentlist$major"
  # Built with Debian's hardening flags: bound at start-up, read-only after relocation, fortified;
  # no run path; stripped of the compiler's notes, with the debugging symbols in the -dbgsym
  # packages.
  roster=$(package_tree "$debs" sentlist-roster)/usr/bin/roster
  shared_object=$(package_tree "$debs" "libsentlist$major")/usr/lib/$libdir/libsentlist.so.$version
  for entry in "sentlist-roster:$roster" "libsentlist$major:$shared_object"; do
    binary=${entry#*:}
    dynamic=$(readelf -d -l "$binary")
    grep -q 'BIND_NOW' <<<"$dynamic" && grep -q 'GNU_RELRO' <<<"$dynamic" ||
      fail "$binary is not linked with -z relro -z now"
    # Installed in the system's folders, they search no folder of their own.
    ! grep -q -E '\((RPATH|RUNPATH)\)' <<<"$dynamic" ||
      fail "$binary has a run path: $(grep -E '\((RPATH|RUNPATH)\)' <<<"$dynamic")"
    ! readelf -S "$binary" | grep -q -E ' \.(comment|debug_info) ' ||
      fail "$binary keeps a .comment or .debug_info section"
    build_id=$(readelf -n "$binary" | sed -n 's/^ *Build ID: //p')
    dbgsym=$(deb "${entry%%:*}-dbgsym")
    dpkg-deb -c "$dbgsym" | grep -c "/usr/lib/debug/\.build-id/${build_id:0:2}/${build_id:2}\.debug$" >/dev/null ||
      fail "$(basename "$dbgsym") holds no debugging symbols for $binary's build ID $build_id"
  done
  nm -D "$roster" | grep -c '__[a-z]*_chk@' >/dev/null || fail "the roster calls no fortified function"

  scratch_root "$work/deb-root" "$native"
  in_root -i "$debs"/*.deb
  for package in "${arch_packages[@]}" "${all_packages[@]}" "${dbgsym_packages[@]}"; do
    [ "$(installed "$package")" = "install ok installed $deb_version" ] ||
      fail "$package is not installed in the scratch root"
  done
  consumer "$work/deb-by-find-package" -DCMAKE_PREFIX_PATH="$root/usr"
  # Installed under /usr, the namespaced spelling needs no folder beyond the system's own:
  # here the scratch root's usr/include stands for it.
  lib_path="$root/usr/lib/$libdir"
  "$cxx" -std=c++17 "$consumer_source/namespaced.cpp" -o "$work/deb-namespaced" \
    -I"$root/usr/include" -DSENTLIST_SHARED -L"$lib_path" -lsentlist
  [ "$(LD_LIBRARY_PATH=$lib_path "$work/deb-namespaced")" = "namespaced consumer: sorted" ] ||
    fail "the namespaced consumer with the system include folder alone"
  # shellcheck disable=SC2046 # the flags are words
  "$cxx" -std=c++17 "$consumer_source/main.cpp" -o "$work/deb-by-static-pkg-config" \
    $(PKG_CONFIG_PATH=$lib_path/pkgconfig pkg-config --static --cflags sentlist) \
    "$lib_path/libsentlist.a"
  [ "$("$work/deb-by-static-pkg-config")" = "consumer: 3 numbers, sorted" ] ||
    fail "the consumer of the static library"
  printf '4\n' | LD_LIBRARY_PATH=$lib_path "$root/usr/bin/roster" | grep -c '^4 - Exit$' >/dev/null ||
    fail "the packaged roster"
  # man, reading the root's manual folder as the system's: the page of a C function.
  page=$(MANPATH=$root/usr/share/man MANWIDTH=80 man -P cat 3 list_splice 2>&1) ||
    fail "man 3 list_splice: $page"
  # Its text, without the header and footer lines, which name the page whatever it holds.
  sed -e '1d' -e '$d' <<<"$page" | grep -c '\blist_splice\b' >/dev/null ||
    fail "man 3 list_splice says nothing of list_splice: $page"
  in_root -r "${arch_packages[@]}" "${all_packages[@]}" "${dbgsym_packages[@]}"
  [ ! -e "$root/usr/bin/roster" ] && [ ! -e "$root/usr/include/sentlist" ] ||
    fail "removing the packages left their files"
  in_root -P "${arch_packages[@]}" "${all_packages[@]}" "${dbgsym_packages[@]}"
  for package in "${arch_packages[@]}" "${all_packages[@]}" "${dbgsym_packages[@]}"; do
    [ -z "$(installed "$package")" ] || fail "$package is still known after purging"
  done
  left=$(find "$root" -path "$root/var" -prune -o -type f -print)
  [ -z "$left" ] || fail "purging left: $left"
  echo "$route: $(cd "$debs" && echo *.deb) lintian-clean, installed together, used, removed and purged"
  ;;
deb-autopkgtest)
  # debian/tests/control's tests as autopkgtest runs them, from the source tree, on a system with
  # the deb route's packages installed: this one, seen through overlays in a mount namespace of
  # the route's own, which dpkg installs into and which ends with the route. Each test's other
  # Depends must be installed already.
  [ "$(id -u)" -eq 0 ] || skip_or_fail "installing packages into the system's overlay takes root"
  command -v unshare >/dev/null || skip_or_fail "there is no unshare (util-linux)"
  control=$source/debian/tests/control
  tests=$(sed -n 's/^Tests: //p' "$control" | xargs)
  [ -n "$tests" ] || fail "debian/tests/control names no test"
  needed=$(sed -n 's/^Depends: //p' "$control" | tr ',' '\n' | sed -E 's/^ *([^ ]+).*/\1/' |
    grep -v -x -E "$(printf '%s|' "${arch_packages[@]}" "${all_packages[@]}" | sed 's/|$//')" | sort -u)
  for package in $needed; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -c 'install ok installed' >/dev/null ||
      skip_or_fail "the tests' dependency $package is not installed"
  done
  overlay=$work/autopkgtest-overlay
  rm -rf "$overlay"
  for folder in usr etc var; do mkdir -p "$overlay/$folder/upper" "$overlay/$folder/work"; done
  mkdir -p "$overlay/tmp"
  # shellcheck disable=SC2016 # expanded by the namespace's shell
  quiet unshare --mount --propagation private bash -euc '
    overlay=$1 source=$2
    shift 2
    for folder in usr etc var; do
      mount -t overlay overlay -o "lowerdir=/$folder,upperdir=$overlay/$folder/upper,workdir=$overlay/$folder/work" "/$folder"
    done
    dpkg -i "$@"
    cd "$source"
    for test in $(sed -n "s/^Tests: //p" debian/tests/control); do
      echo "autopkgtest $test:"
      AUTOPKGTEST_TMP=$overlay/tmp/$test
      mkdir -p "$AUTOPKGTEST_TMP"
      AUTOPKGTEST_TMP=$AUTOPKGTEST_TMP "debian/tests/$test"
    done' routes "$overlay" "$source" "$(deb_file "$debs" "libsentlist$major" "$native")" \
    "$(deb_file "$debs" libsentlist-dev "$native")"
  [ ! -e /usr/include/sentlist/list/list.hpp ] || [ -n "$(dpkg-query -W libsentlist-dev 2>/dev/null)" ] ||
    fail "the packages were installed into this system, not its overlay"
  tail -n 1 "$work/$route.log"
  echo "$route: $tests passed against the installed libsentlist$major and libsentlist-dev"
  ;;
deb-reproducible)
  # The packages built again from a tarball of the same sources (git archive: no .git), in
  # another folder, with SOURCE_DATE_EPOCH unset and the tests left out (nocheck), are the deb
  # route's byte for byte. Changes not yet committed are in the tarball too (git stash create).
  tarball=$work/sentlist-tarball.tar
  rm -rf "$work/tarball" "$tarball"
  commit=$(git -C "$source" stash create)
  git -C "$source" archive --format=tar --prefix=sentlist/ -o "$tarball" "${commit:-HEAD}"
  mkdir -p "$work/tarball"
  tar -xf "$tarball" -C "$work/tarball"
  [ ! -e "$work/tarball/sentlist/.git" ] || fail "the tarball holds .git"
  again=$work/debs-again
  listing() { ar tv "$1" && dpkg-deb --fsys-tarfile "$1" | tar -tv --full-time; }
  (unset SOURCE_DATE_EPOCH && DEB_BUILD_OPTIONS="nocheck parallel=4" quiet \
    "$work/tarball/sentlist/scripts/build-debs" "$again" -Pnocheck)
  compared=0
  for first in "$debs"/*.deb; do
    name=$(basename "$first")
    [ -f "$again/$name" ] || fail "the second build made no $name"
    cmp -s "$first" "$again/$name" ||
      fail "$name differs between the checkout's build and the tarball's: $(diff <(listing "$first") <(listing "$again/$name") | head -n 10)"
    compared=$((compared + 1))
  done
  [ "$compared" -eq "$(find "$again" -maxdepth 1 -name '*.deb' | wc -l)" ] ||
    fail "the tarball's build made other packages: $(cd "$again" && echo *.deb)"
  echo "$route: the tarball's build made the same $compared packages as the checkout's"
  ;;
deb-upgrade)
  # Upgrading from 1.1.0, whose packages were sentlist-dev and sentlist-roster: stand-ins with
  # their file lists are installed in a scratch root, the new packages are put in a local apt
  # repository, and apt's full-upgrade run there. Every package is then this version, and no
  # file of 1.1.0's sentlist-dev is left: each is gone or now another package's.
  old=$work/old-debs
  rm -rf "$old"
  grep -v '^#' "$source/tests/package/sentlist-1.1.0.files" | while read -r package file; do
    mkdir -p "$old/$package/DEBIAN" "$old/$package/$(dirname "$file")"
    echo "$package 1.1.0 stand-in" >"$old/$package/$file"
  done
  for package in sentlist-dev sentlist-roster; do
    printf '%s\n' "Package: $package" "Version: 1.1.0-1" "Architecture: $native" \
      "Maintainer: sentlist maintainers <maintainers@example.org>" \
      "Description: $package 1.1.0, a stand-in with its file list" >"$old/$package/DEBIAN/control"
    quiet dpkg-deb --root-owner-group --build "$old/$package" "$old/$package.deb"
  done
  scratch_root "$work/upgrade-root" "$native"
  in_root -i "$old"/*.deb
  repository=$work/upgrade-repository
  rm -rf "$repository"
  mkdir -p "$repository"
  cp "$debs"/*.deb "$repository/"
  (cd "$repository" && dpkg-scanpackages --multiversion . 2>/dev/null >Packages)
  mkdir -p "$root/etc/apt/apt.conf.d" "$root/etc/apt/preferences.d" "$root/etc/apt/sources.list.d" \
    "$root/var/lib/apt/lists/partial" "$root/var/cache/apt/archives/partial" "$root/var/log/apt"
  echo "deb [trusted=yes] file:$repository ./" >"$root/etc/apt/sources.list"
  # apt on the scratch root alone: its configuration, lists, cache and dpkg database, this
  # machine's architecture only.
  in_apt() {
    quiet apt-get -q -y -o Dir::Etc="$root/etc/apt" -o Dir::State="$root/var/lib/apt" \
      -o Dir::Cache="$root/var/cache/apt" -o Dir::Log="$root/var/log/apt" \
      -o Dir::State::status="$root/var/lib/dpkg/status" -o APT::Architecture="$native" \
      -o APT::Architectures="$native" -o Acquire::Languages=none \
      -o DPkg::Options::="--root=$root" -o DPkg::Options::="--log=$root/var/log/dpkg.log" \
      -o DPkg::Options::=--force-not-root "$@"
  }
  in_apt update
  in_apt full-upgrade
  left=$(grep '^sentlist-dev ' "$source/tests/package/sentlist-1.1.0.files" | while read -r _ file; do
    if grep -q -x -F "sentlist-dev 1.1.0 stand-in" "$root/$file" 2>/dev/null; then echo "$file"; fi
  done)
  [ -z "$left" ] || fail "after apt's full-upgrade, 1.1.0's sentlist-dev left: $left"
  for package in "${arch_packages[@]}" sentlist-dev; do
    [ "$(installed "$package")" = "install ok installed $deb_version" ] ||
      fail "after apt's full-upgrade, $package is: $(installed "$package")"
  done
  for header in list.hpp sentlist.hpp; do
    cmp -s "$root/usr/include/sentlist/list/$header" "$source/list/$header" ||
      fail "after the upgrade, $header is not the new one"
  done
  echo "$route: apt's full-upgrade took 1.1.0's sentlist-dev and sentlist-roster to ${arch_packages[*]} sentlist-dev $deb_version; none of 1.1.0's files left"
  ;;
deb-multiarch)
  # The library packages of two architectures installed side by side, this machine's and i386
  # (cross-built with Debian's i686-linux-gnu cross compiler), and a consumer built for each
  # from what it installed. i386's packages depend on the i386 runtimes, as the native ones do.
  cross_compiler i686-linux-gnu-g++
  i386_debs=$work/debs-i386
  (unset CXX CC && build_debs "$i386_debs" -ai386 -Pcross,nocheck)
  check_debs "$i386_debs" i386
  same_depends "$i386_debs" i386
  roster_depends=$(dpkg-deb -f "$i386_debs/sentlist-roster_${deb_version}_i386.deb" Depends)
  ! grep -q -E 'lib32|-cross|:amd64' <<<"$roster_depends" ||
    fail "the i386 roster depends on another architecture's packages: $roster_depends"
  scratch_root "$work/multiarch-root" "$native" i386
  in_root -i "$(deb_file "$debs" "libsentlist$major" "$native")" \
    "$(deb_file "$debs" libsentlist-dev "$native")" \
    "$(deb_file "$i386_debs" "libsentlist$major" i386)" "$(deb_file "$i386_debs" libsentlist-dev i386)"
  for architecture in "$native" i386; do
    for package in "libsentlist$major" libsentlist-dev; do
      [ "$(installed "$package:$architecture")" = "install ok installed $deb_version" ] ||
        fail "$package:$architecture is not installed beside the other architecture's"
    done
  done
  # Each consumer from the pkg-config file of its architecture; i386's runs here on the cross
  # compiler's C and C++ runtimes.
  for compiler in "$cxx:$(dpkg-architecture -qDEB_HOST_MULTIARCH)" i686-linux-gnu-g++:i386-linux-gnu; do
    lib_path=$root/usr/lib/${compiler#*:}
    program=$work/multiarch-consumer-${compiler#*:}
    # shellcheck disable=SC2046 # the flags are words
    "${compiler%%:*}" -std=c++17 "$consumer_source/main.cpp" -o "$program" \
      $(PKG_CONFIG_LIBDIR=$lib_path/pkgconfig pkg-config --cflags --libs sentlist)
    runtime=$lib_path
    [ "${compiler#*:}" != i386-linux-gnu ] || runtime=$lib_path:/usr/i686-linux-gnu/lib
    [ "$(LD_LIBRARY_PATH=$runtime "$program")" = "consumer: 3 numbers, sorted" ] ||
      fail "the ${compiler#*:} consumer"
  done
  file -b "$work/multiarch-consumer-i386-linux-gnu" | grep -c 'Intel 80386' >/dev/null ||
    fail "the i386 consumer is not i386 code"
  echo "$route: $native and i386 libsentlist$major and libsentlist-dev installed together; a consumer of each ran"
  ;;
deb-cross)
  # dpkg-buildpackage -aarm64 -Pcross,nocheck on this machine: packages that say arm64, hold
  # aarch64 code and depend on the runtimes as the native ones do, each with a version.
  cross_compiler aarch64-linux-gnu-g++
  build="$work/debs-arm64"
  (unset CXX CC && build_debs "$build" -aarm64 -Pcross,nocheck)
  check_debs "$build" arm64
  same_depends "$build" arm64
  file -b "$(package_tree "$build" sentlist-roster)/usr/bin/roster" | grep -c 'ARM aarch64' >/dev/null ||
    fail "the roster is not aarch64 code"
  echo "deb-cross: arm64 packages of aarch64 code, lintian-clean, their dependencies versioned"
  ;;
build-testing-off)
  # -DBUILD_TESTING=OFF, the switch packagers give: the library, the roster and the examples
  # are built, and no test, benchmark or fuzz replay; SENTLIST_TESTS=ON given beside it wins.
  build="$work/build-testing-off"
  rm -rf "$build"
  quiet cmake -S "$source" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
  quiet cmake --build "$build"
  [ -x "$build/roster" ] || fail "the roster was not built"
  [ -n "$(find "$build/list" -name 'libsentlist.a')" ] || fail "the library was not built"
  for program in tests/list_test bench/sort_bench fuzz/list_replay; do
    [ ! -e "$build/$program" ] || fail "$program was built"
  done
  # find fails on the folders that are not there, which is the pass.
  built=$(find "$build/tests" "$build/bench" "$build/fuzz" -path '*/CMakeFiles' -prune -o -type f \
    -executable -print 2>/dev/null) || true
  [ -z "$built" ] || fail "test or benchmark programs were built: $built"
  ctest --test-dir "$build" -N | grep -c -x 'Total Tests: 0' >/dev/null ||
    fail "tests are registered: $(ctest --test-dir "$build" -N)"
  rm -rf "$build-asked"
  quiet cmake -S "$source" -B "$build-asked" -DBUILD_TESTING=OFF -DSENTLIST_TESTS=ON \
    -DSENTLIST_BENCHMARKS=OFF
  ctest --test-dir "$build-asked" -N | grep -c -x ' *Test *#[0-9]*: version_sources' >/dev/null ||
    fail "SENTLIST_TESTS=ON beside BUILD_TESTING=OFF registers no tests"
  # Off by default and set ON on a later configure, the tests are asked for: without GoogleTest
  # that is an error, not a note.
  if cmake "$build" -DSENTLIST_TESTS=ON -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    >"$work/$route.log" 2>&1; then
    fail "SENTLIST_TESTS=ON reconfigured without GoogleTest"
  fi
  grep -q "CMake Error" "$work/$route.log" || fail "no error for SENTLIST_TESTS=ON on reconfiguring"
  echo "$route: the library and the roster, no test or benchmark; SENTLIST_TESTS=ON wins"
  ;;
optional-deps)
  # GoogleTest and Google Benchmark taken away: the roster and the library still configure and
  # build, with one line each saying what is missing; asked for by name, a missing GoogleTest
  # is an error.
  build="$work/without-test-dependencies"
  rm -rf "$build"
  cmake -S "$source" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$work/optional.log" 2>&1 ||
    { cat "$work/optional.log"; fail "configuring without the test dependencies failed"; }
  for part in "GTest (Debian package libgtest-dev) is missing, so SENTLIST_TESTS is off" \
    "benchmark (Debian package libbenchmark-dev) is missing, so SENTLIST_BENCHMARKS is off"; do
    grep -q -F "$part: scripts/install-prerequisites installs it" "$work/optional.log" ||
      fail "no line saying: $part"
  done
  quiet cmake --build "$build" --target roster sentlist
  [ "$(printf '4\n' | "$build/roster" | tail -n 1)" = "4 - Exit" ] || fail "the roster"
  rm -rf "$build-asked"
  if cmake -S "$source" -B "$build-asked" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DSENTLIST_TESTS=ON >"$work/asked.log" 2>&1; then
    fail "SENTLIST_TESTS=ON configured without GoogleTest"
  fi
  grep -q "CMake Error" "$work/asked.log" || fail "no error for SENTLIST_TESTS=ON"
  echo "optional-deps: builds without them, says so; an explicit SENTLIST_TESTS=ON needs them"
  ;;
c-find-package)
  # A project written in C takes the installed library in through CMake.
  build="$work/c-by-find-package"
  rm -rf "$build"
  quiet cmake -S "$source/tests/package/c_consumer" -B "$build" -DCMAKE_PREFIX_PATH="$moved"
  quiet cmake --build "$build"
  [ "$("$build/c_consumer")" = "c consumer: 3 numbers, sorted" ] || fail "the C consumer failed"
  echo "c-find-package: a C project built and ran"
  ;;
c-pkg-config)
  # A C program built by the C compiler alone with the flags pkg-config gives.
  pc_dir=$(dirname "$(find "$moved" -name sentlist.pc)")
  # shellcheck disable=SC2046 # the flags are words
  "${CC:-cc}" -std=c11 -Wall -Wextra -pedantic -Werror "$source/tests/package/c_consumer/main.c" \
    -o "$work/c-by-pkg-config" $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs sentlist)
  [ "$("$work/c-by-pkg-config")" = "c consumer: 3 numbers, sorted" ] || fail "the C consumer"
  echo "c-pkg-config: a C program built by cc and ran"
  ;;
no-assert)
  # A parent that defines SENTLIST_NO_ASSERT for its whole build (it has an ASSERT of its own)
  # builds the library's sources too, and the library still checks.
  build="$work/by-no-assert"
  consumer "$build" -DSENTLIST_SOURCE_DIR="$source" -DCMAKE_CXX_FLAGS=-DSENTLIST_NO_ASSERT
  library=$(find "$build/sentlist" -name 'libsentlist.a')
  printf '%s\n' '#include "list/list.hpp"' 'int main() { list l; list_init(&l); list_front(&l); }' |
    "${CXX:-c++}" -std=c++17 -DSENTLIST_NO_ASSERT -I"$source" -x c++ - -x none "$library" -o "$work/no-assert-check"
  status=0
  said=$("$work/no-assert-check") || status=$?
  [ "$said" = "assertion \`!list_empty (list)' failed." ] && [ "$status" = 255 ] ||
    fail "built with SENTLIST_NO_ASSERT, a failed check said '$said', status $status"
  echo "no-assert: built with SENTLIST_NO_ASSERT everywhere; the checks still end the process"
  ;;
parent-packaging)
  # A parent with a CPack of its own, which takes the library in and installs it: its package
  # is its own, named as it says, holding what it installs and nothing of either source tree.
  consumer "$work/parent-packaging" -DSENTLIST_SOURCE_DIR="$source" -DSENTLIST_INSTALL=ON \
    -DCONSUMER_CPACK=ON
  ! grep -q "CPack.cmake has already been included" "$work/$route.log" ||
    fail "the library included CPack again"
  grep -q '^set(CPACK_PACKAGE_NAME "consumer")$' "$work/parent-packaging/CPackConfig.cmake" ||
    fail "the parent's CPack configuration is not the parent's"
  (cd "$work/parent-packaging" && quiet cpack)
  package="$work/parent-packaging/consumer-0.1.0-Linux.tar.gz"
  [ -f "$package" ] || fail "the parent's cpack made no consumer-0.1.0-Linux.tar.gz"
  contents=$(tar -tzf "$package")
  grep -q '/bin/consumer$' <<<"$contents" || fail "the parent's package lacks its program"
  grep -q '/include/sentlist/list/list.hpp$' <<<"$contents" ||
    fail "the parent's package lacks the library it installs"
  ! grep -q -E '(CMakeCache\.txt|\.cpp|/roster)$' <<<"$contents" ||
    fail "the parent's package holds a source or build tree: $contents"
  echo "parent-packaging: the parent's package is its own"
  ;;
parent-settings)
  # A parent at C++20 compiles the library as C++20; a parent whose own code is held to strict
  # warnings as errors (g++'s -Wuseless-cast among them) builds, because the library's folder
  # is a system one to it; and that folder holds only the library's headers (namespaced.cpp).
  build="$work/parent-cxx20"
  consumer "$build" -DSENTLIST_SOURCE_DIR="$source" -DCMAKE_CXX_STANDARD=20 \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DCONSUMER_STRICT=ON
  grep -q -E '"command": "[^"]*-std=(c|gnu)\+\+20[^"]*list/list\.cpp' \
    "$build/compile_commands.json" || fail "the library was not compiled as C++20"
  grep -q -E '"command": "[^"]*-isystem [^ ]*/include[^"]*namespaced\.cpp' \
    "$build/compile_commands.json" || fail "the library's include folder is not a system one"
  build="$work/parent-cxx14"
  consumer "$build" -DSENTLIST_SOURCE_DIR="$source" -DCMAKE_CXX_STANDARD=14 \
    -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
  grep -q -E '"command": "[^"]*-std=(c|gnu)\+\+17[^"]*list/list\.cpp' \
    "$build/compile_commands.json" || fail "a parent at C++14 did not get the C++17 minimum"
  echo "parent-settings: the parent's standard, warnings and include folders are its own"
  ;;
hidden-consumer)
  # A consumer's shared library built with hidden visibility, linking the static library in,
  # exports its own function and none of the library's.
  consumer "$work/by-hidden-consumer" -DCMAKE_PREFIX_PATH="$moved" -DCONSUMER_SHARED=ON \
    -DCONSUMER_HIDDEN=ON
  exported=$(nm -D --defined-only "$work/by-hidden-consumer/libconsumer_code.so" |
    awk '{ print $3 }')
  grep -q -x '_Z7consumev' <<<"$exported" || fail "the consumer's own function is not exported"
  ours=$(grep -E '^(_Z[0-9A-Za-z_]*)?list_|sentlist' <<<"$exported" || true)
  [ -z "$ours" ] || fail "the consumer's library exports the library's symbols: $ours"
  echo "hidden-consumer: the consumer's library exports none of ours"
  ;;
static-roster)
  # Linked statically, the installed roster carries no search path.
  [ -z "$(readelf -d "$moved/bin/roster" | grep -E 'RUNPATH|RPATH' || true)" ] ||
    fail "the static roster has a run path: $(readelf -d "$moved/bin/roster" | grep PATH)"
  echo "static-roster: no run path"
  ;;
components)
  # find_package with a component there is not says which there are.
  build="$work/unknown-component"
  rm -rf "$build"
  mkdir -p "$build/src"
  printf '%s\n' 'cmake_minimum_required(VERSION 3.21)' 'project(component_consumer CXX)' \
    'find_package(sentlist CONFIG REQUIRED COMPONENTS library)' \
    'find_package(sentlist CONFIG REQUIRED COMPONENTS dev)' >"$build/src/CMakeLists.txt"
  if cmake -S "$build/src" -B "$build" -DCMAKE_PREFIX_PATH="$moved" >"$work/$route.log" 2>&1; then
    fail "find_package(sentlist COMPONENTS dev) succeeded"
  fi
  grep -q "sentlist has no component 'dev': its one component is 'library'" "$work/$route.log" ||
    { cat "$work/$route.log"; fail "no reason given for the unknown component"; }
  echo "components: library found, dev refused with the reason"
  ;;
override-find-package)
  # Under FetchContent's OVERRIDE_FIND_PACKAGE, find_package takes this major version and
  # refuses the next.
  rm -rf "$work/override-clone"
  quiet git clone -q "$source" "$work/override-clone"
  consumer "$work/by-override" -DSENTLIST_GIT="file://$work/override-clone" \
    -DSENTLIST_GIT_TAG="$(git -C "$work/override-clone" rev-parse HEAD)" -DCONSUMER_OVERRIDE=ON \
    -DCONSUMER_OVERRIDE_REFUSED="$((major + 1)).0"
  echo "override-find-package: $major accepted, $((major + 1)).0 refused"
  ;;
multi-config)
  # Debug and Release from one multi-config build installed side by side: libsentlistd.a and
  # libsentlist.a, and a consumer of each configuration finds its own.
  command -v ninja >/dev/null || fail "no ninja (Debian package ninja-build)"
  build="$work/multi-config"
  rm -rf "$build" "$work/multi-config-installed"
  quiet cmake -S "$source" -B "$build" -G "Ninja Multi-Config" -DSENTLIST_TESTS=OFF \
    -DSENTLIST_BENCHMARKS=OFF -DSENTLIST_ROSTER=OFF -DSENTLIST_EXAMPLES=OFF
  for config in Debug Release; do
    quiet cmake --build "$build" --config "$config"
    quiet cmake --install "$build" --config "$config" --prefix "$work/multi-config-installed"
  done
  for name in libsentlistd.a libsentlist.a; do
    [ -n "$(find "$work/multi-config-installed" -name "$name")" ] || fail "no $name installed"
  done
  consumer "$work/multi-config-debug" -DCMAKE_PREFIX_PATH="$work/multi-config-installed" \
    -DCMAKE_BUILD_TYPE=Debug
  grep -r -q 'libsentlistd\.a' "$work/multi-config-debug" --include=link.txt --include=build.ninja ||
    fail "a Debug consumer does not link libsentlistd.a"
  echo "multi-config: Debug and Release installed side by side"
  ;;
source-package)
  # The source package of a clone with a build tree and untracked files in it holds exactly
  # what git tracks. Configuring it needs no GNU date: here date takes no option at all.
  rm -rf "$work/source-clone"
  quiet git clone -q "$source" "$work/source-clone"
  mkdir -p "$work/source-clone/list/__pycache__" "$work/plain-date"
  for untracked in notes.txt list/__pycache__/sentlist_gdb.cpython-311.pyc tests/list_test.cpp.orig; do
    echo untracked >"$work/source-clone/$untracked"
  done
  # shellcheck disable=SC2016 # the stand-in's own words
  printf '#!/bin/sh\n[ $# -eq 0 ] || { echo "date: illegal option -- $1" >&2; exit 1; }\n' \
    >"$work/plain-date/date"
  chmod +x "$work/plain-date/date"
  PATH=$work/plain-date:$PATH quiet cmake -S "$work/source-clone" -B "$work/source-clone/build" \
    -DSENTLIST_TESTS=OFF -DSENTLIST_BENCHMARKS=OFF -DSENTLIST_ROSTER=OFF
  (cd "$work/source-clone/build" && quiet cpack --config CPackSourceConfig.cmake)
  package="$work/source-clone/build/sentlist-$version.tar.gz"
  [ -f "$package" ] || fail "no source package sentlist-$version.tar.gz"
  packed=$(tar -tzf "$package" | grep -v '/$' | sed "s|^sentlist-$version/||" | sort)
  tracked=$(git -C "$work/source-clone" ls-files | sort)
  [ "$packed" = "$tracked" ] ||
    fail "the source package differs from what git tracks: $(diff <(echo "$tracked") <(echo "$packed") | head -n 20)"
  echo "source-package: exactly the $(wc -l <<<"$tracked") tracked files"
  ;;
presets)
  # Each configure preset configures a clone, with what it promises in the cache; each has a
  # build and a test preset of its name, and every test preset selects its tests in the folder
  # its configure preset made.
  rm -rf "$work/presets-clone"
  quiet git clone -q "$source" "$work/presets-clone"
  cd "$work/presets-clone"
  names() { sed -n 's/^ *"\([^"]*\)".*/\1/p' | xargs; }
  presets=$(cmake --list-presets | names)
  [ "$presets" = "default checked debug-sanitizers coverage ci ci-clang" ] ||
    fail "the presets are: $presets"
  for preset in $presets; do
    quiet env -u CXX -u CC cmake --preset "$preset"
  done
  cache() { sed -n "s/^$2:[A-Z]*=//p" "$work/presets-clone/$1/CMakeCache.txt"; }
  [ "$(cache build SENTLIST_TESTS)" = ON ] || fail "default: tests are not on"
  [ "$(cache build-checked CMAKE_BUILD_TYPE)" = Debug ] || fail "checked: not a Debug build"
  ! cache build-checked CMAKE_CXX_FLAGS | grep -c -- '-fsanitize' >/dev/null ||
    fail "checked: a sanitized build"
  [ "$(cache build-sanitized CMAKE_BUILD_TYPE)" = Debug ] &&
    cache build-sanitized CMAKE_CXX_FLAGS | grep -c -- '-fsanitize=address,undefined' >/dev/null ||
    fail "debug-sanitizers: not a sanitized Debug build"
  if [ "$(cache build-coverage CMAKE_BUILD_TYPE)" != Debug ] ||
    ! cache build-coverage CMAKE_CXX_FLAGS | grep -c -- '--coverage' >/dev/null; then
    fail "coverage: not a Debug build instrumented for gcov"
  fi
  cache build-ci CMAKE_CXX_FLAGS | grep -c -- '-Werror' >/dev/null || fail "ci: warnings are not errors"
  cache build-clang CMAKE_CXX_COMPILER | grep -c 'clang++' >/dev/null || fail "ci-clang: not clang++"
  build_presets=$(cmake --build --list-presets | names)
  test_presets=$(ctest --list-presets | names)
  for preset in $presets; do
    [[ " $build_presets " == *" $preset "* ]] || fail "$preset has no build preset"
    [[ " $test_presets " == *" $preset "* ]] || fail "$preset has no test preset"
  done
  for preset in $test_presets; do
    quiet ctest --preset "$preset" -N
  done
  # valgrind: the console tests of the default build, and only those (each test's command and
  # folder, as ctest -V shows them).
  tests() { ctest "$@" -N -V | sed -n 's/^[0-9]*: //p'; }
  selected=$(tests --preset valgrind)
  console=$(tests --test-dir build -L console)
  [ "$selected" = "$console" ] || fail "valgrind does not select build/'s console tests:" \
    "$(diff <(echo "$console") <(echo "$selected") | head -n 10)"
  grep -q "terminal_test\.sh .*/presets-clone/build/roster" <<<"$selected" ||
    fail "valgrind does not select the terminal test: $selected"
  echo "presets: $presets configure as they say; test presets $test_presets select their tests"
  ;;
reconfigure-asked)
  # GoogleTest missing: the first configure turns the tests off and shows them off; set on
  # again in the same build tree, they are asked for, and their absence an error.
  build="$work/reconfigure-asked"
  rm -rf "$build"
  quiet cmake -S "$source" -B "$build" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
  cmake -L -N "$build" | grep -c -x 'SENTLIST_TESTS:BOOL=OFF' >/dev/null || fail "cmake -L does not show SENTLIST_TESTS off"
  if cmake "$build" -DSENTLIST_TESTS=ON >"$work/$route.log" 2>&1; then
    fail "SENTLIST_TESTS=ON reconfigured without GoogleTest"
  fi
  grep -q "CMake Error" "$work/$route.log" || fail "no error for SENTLIST_TESTS=ON on reconfiguring"
  echo "reconfigure-asked: off is shown off; on again without GoogleTest is an error"
  ;;
*)
  fail "no route $route"
  ;;
esac
