#!/usr/bin/env bash
# The ways another project or a packager takes the library in, each checked from a fresh build
# of the source tree: the static library installed and the tree moved (setup), then find_package
# from the install and from the build tree, pkg-config (also for several library folders),
# add_subdirectory and FetchContent from a local clone as a subproject, a consumer's shared
# library, the shared library build, the Debian packages, and configuring without the test
# dependencies.
# usage: routes.sh ROUTE SOURCE_DIR WORK_DIR
set -euo pipefail
route=$1
source=$(realpath "$2")
work=$(realpath -m "$3")
consumer_source="$source/tests/package/consumer"
mkdir -p "$work"

fail() { echo "FAILED: $*"; exit 1; }
quiet() { "$@" >"$work/$route.log" 2>&1 || { cat "$work/$route.log"; fail "$*"; }; }

# Configures, builds and runs the consumer in folder $1 with the CMake arguments that follow.
consumer() {
  local build=$1
  shift
  rm -rf "$build"
  quiet cmake -S "$consumer_source" -B "$build" "$@"
  quiet cmake --build "$build"
  local said
  said=$("$build/consumer")
  [ "$said" = "consumer: 3 numbers, sorted" ] || fail "the consumer said: $said"
  echo "$route: consumer built and ran"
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

static=$work/static
moved=$work/moved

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
  c++ -std=c++17 "$consumer_source/main.cpp" -o "$work/by-pkg-config" \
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
    cflags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags sentlist | xargs)
    [ "$(realpath "${cflags#-I}")" = "$tree/moved/include/sentlist" ] ||
      fail "with libdir $libdir, pkg-config --cflags gives $cflags"
    # shellcheck disable=SC2046
    c++ -std=c++17 "$consumer_source/main.cpp" -o "$tree/consumer" \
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
  quiet cmake --install "$work/shared" --prefix "$work/shared-installed"
  mv "$work/shared-installed" "$work/shared-moved"
  said=$(printf '1 A 3 4\n' | "$work/shared-moved/bin/roster") || fail "the installed roster failed"
  grep -q '^A$' <<<"$said" || fail "the installed roster did not list A"
  consumer "$work/by-shared-library" -DCMAKE_PREFIX_PATH="$work/shared-moved"
  echo "shared-build: SONAME, only list_* exported, installed roster starts after moving"
  ;;
deb)
  build_library "$work/for-deb"
  (cd "$work/for-deb" && quiet cpack -G DEB)
  dev=$(find "$work/for-deb" -maxdepth 1 -name 'sentlist-dev_*.deb')
  roster=$(find "$work/for-deb" -maxdepth 1 -name 'sentlist-roster_*.deb')
  [ -n "$dev" ] && [ -n "$roster" ] || fail "cpack made no sentlist-dev and sentlist-roster"
  version=$(sed -n 's/^project(sentlist VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
  for package in "$dev" "$roster"; do
    [ "$(dpkg-deb -f "$package" Version)" = "$version-1" ] || fail "$package: wrong version"
    [ "$(dpkg-deb -f "$package" Maintainer)" = "the sentlist authors" ] || fail "$package: maintainer"
    depends=$(dpkg-deb -f "$package" Depends)
    [ -z "$(tr ',' '\n' <<<"$depends" | sed -E 's/^ *([a-z0-9.+-]+).*/\1/' |
      grep -v -E '^(libc6|libstdc\+\+6|libgcc-s1)$' || true)" ] ||
      fail "$package depends on more than libc and libstdc++: $depends"
    dpkg-deb -c "$package" | grep -q 'usr/share/doc/.*/copyright' || fail "$package: no copyright"
  done
  root="$work/deb-root"
  rm -rf "$root"
  dpkg-deb -x "$dev" "$root"
  dpkg-deb -x "$roster" "$root"
  grep -q "MIT License" "$root"/usr/share/doc/sentlist-dev/copyright || fail "no MIT licence"
  consumer "$work/deb-by-find-package" -DCMAKE_PREFIX_PATH="$root/usr"
  pc_dir=$(dirname "$(find "$root" -name sentlist.pc)")
  # shellcheck disable=SC2046
  c++ -std=c++17 "$consumer_source/main.cpp" -o "$work/deb-by-pkg-config" \
    $(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs sentlist)
  [ "$("$work/deb-by-pkg-config")" = "consumer: 3 numbers, sorted" ] || fail "pkg-config consumer"
  printf '4\n' | "$root/usr/bin/roster" | grep -q '^4 - Exit$' || fail "the packaged roster"
  echo "deb: $(basename "$dev") and $(basename "$roster"): metadata right, both ways build"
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
*)
  fail "no route $route"
  ;;
esac
