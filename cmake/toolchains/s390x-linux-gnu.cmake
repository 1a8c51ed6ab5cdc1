# Cross-compiling for 64-bit IBM Z Linux, big-endian, with Debian's cross compilers
# (g++-s390x-linux-gnu):
# cmake -S . -B build-s390x --toolchain cmake/toolchains/s390x-linux-gnu.cmake
# Tests run the programs under qemu-user (package qemu-user), which finds the target's loader
# and libraries under the cross compiler's root; no binfmt registration is needed. The libraries
# are named as well as the loader: a host with the target's multiarch packages (libc6:arm64,
# which scripts/install-prerequisites installs for the cross-built packages) lists theirs in its
# loader cache, and the root's loader with
# another build's libc hangs.
set(sentlist_triplet s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x -L /usr/s390x-linux-gnu -E
    LD_LIBRARY_PATH=/usr/s390x-linux-gnu/lib)
