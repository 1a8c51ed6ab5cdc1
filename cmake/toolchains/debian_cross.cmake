# What the toolchain files for Debian's cross compilers share: the compilers are named after the
# GNU triplet the including file sets in sentlist_triplet, the target's headers and libraries
# lie under /usr/<triplet>, and programs found at build time are the host's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${sentlist_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${sentlist_triplet}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${sentlist_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
