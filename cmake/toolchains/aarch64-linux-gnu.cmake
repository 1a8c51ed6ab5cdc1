# Cross-compiling for 64-bit ARM Linux with Debian's cross compilers (g++-aarch64-linux-gnu):
# cmake -S . -B build-arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
# Tests run the programs under qemu-user (package qemu-user), which finds the target's loader
# and libraries under the cross compiler's root; no binfmt registration is needed. The libraries
# are named as well as the loader: a host with the target's multiarch packages (libc6:arm64,
# which scripts/install-prerequisites installs for the cross-built packages) lists theirs in its
# loader cache, and the root's loader with
# another build's libc hangs.
set(sentlist_triplet aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E
    LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
