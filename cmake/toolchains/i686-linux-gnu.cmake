# Cross-compiling for 32-bit x86 Linux with Debian's cross compilers (g++-i686-linux-gnu), which
# unlike -m32 and the multilib packages give i386 code linked only with i386 libraries:
# cmake -S . -B build-i686 --toolchain cmake/toolchains/i686-linux-gnu.cmake
# Tests run the programs natively, each started by the target's own loader with the target's
# libraries, so that the host needs neither i386 packages nor an emulator.
set(sentlist_triplet i686-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian_cross.cmake)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/i686-linux-gnu/lib/ld-linux.so.2 --library-path
    /usr/i686-linux-gnu/lib)
# The tests' resource limits then bind the programs as in a native start.
set(SENTLIST_EMULATOR_IS_THE_LOADER ON)
