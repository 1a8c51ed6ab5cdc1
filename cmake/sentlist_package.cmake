# The source package (cpack --config CPackSourceConfig.cmake in the build tree), which holds the
# files git tracks and nothing else. The Debian packages are debian/'s, which dpkg-buildpackage
# builds (scripts/build-debs runs it on a copy of the tree).
if(NOT SENTLIST_INSTALL)
  return()
endif()

set(CPACK_PACKAGE_NAME sentlist)
set(CPACK_PACKAGE_VENDOR "the sentlist authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR TGZ)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/sentlist_cpack_options.cmake)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME sentlist-${PROJECT_VERSION})
# Outside a git work tree (an unpacked source package, say), the tree less what is never a
# source: build trees, caches and editor files.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/\\\\.cache/"
                              "/__pycache__/" "/bench/out/" "~$" "\\\\.swp$")
# Where cmake/sentlist_cpack_options.cmake copies the tracked files to pack.
set(CPACK_SENTLIST_TRACKED_COPY ${PROJECT_BINARY_DIR}/tracked-sources)
include(CPack)
