# Installing and packaging. Components: "dev" holds what builds against the library (headers,
# the library, the CMake package, the pkg-config file), "roster" the program; each installs
# apart (cmake --install BUILD --component dev). Every path is relative to the prefix, so an
# installed tree can be moved.
include(CMakePackageConfigHelpers)

set(sentlist_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/sentlist)
configure_package_config_file(cmake/sentlistConfig.cmake.in sentlistConfig.cmake
                              INSTALL_DESTINATION ${sentlist_package_dir})
write_basic_package_version_file(sentlistConfigVersion.cmake COMPATIBILITY SameMajorVersion)

# From the build tree too: sentlist_DIR=<build> finds the package without installing.
export(TARGETS sentlist NAMESPACE sentlist:: FILE sentlistTargets.cmake)

# The pkg-config file finds the prefix from its own place, however deep the library folder.
file(RELATIVE_PATH sentlist_pc_up "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" sentlist_pc_up "${sentlist_pc_up}")
configure_file(cmake/sentlist.pc.in sentlist.pc @ONLY)

if(NOT SENTLIST_INSTALL)
  return()
endif()

install(TARGETS sentlist EXPORT sentlistTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev NAMELINK_COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT dev)
install(FILES list/list.hpp list/sentlist.hpp DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sentlist/list
        COMPONENT dev)
install(EXPORT sentlistTargets NAMESPACE sentlist:: DESTINATION ${sentlist_package_dir}
        COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/sentlistConfig.cmake
              ${PROJECT_BINARY_DIR}/sentlistConfigVersion.cmake
        DESTINATION ${sentlist_package_dir} COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/sentlist.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT dev)
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sentlist-dev
        RENAME copyright COMPONENT dev)
if(SENTLIST_ROSTER)
  install(TARGETS roster RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT roster)
  install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sentlist-roster
          RENAME copyright COMPONENT roster)
  if(BUILD_SHARED_LIBS)
    # The program needs the shared library beside it.
    install(TARGETS sentlist LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT roster
            NAMELINK_SKIP)
  endif()
endif()

# Debian packages, one per component: sentlist-dev and sentlist-roster (cpack -G DEB).
set(CPACK_PACKAGE_NAME sentlist)
set(CPACK_PACKAGE_VENDOR "the sentlist authors")
set(CPACK_PACKAGE_CONTACT "the sentlist authors")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "the sentlist authors")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME sentlist-dev)
set(CPACK_DEBIAN_DEV_DESCRIPTION "sentlist: intrusive doubly linked list library, development files
 Headers list/list.hpp (the C interface) and list/sentlist.hpp (the C++ layer), the library,
 a CMake package and a pkg-config file. Licence: MIT.")
set(CPACK_DEBIAN_ROSTER_PACKAGE_NAME sentlist-roster)
set(CPACK_DEBIAN_ROSTER_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_ROSTER_DESCRIPTION "sentlist: student roster console program
 Keeps a roster of student IDs in memory, driven from a terminal or a script. Licence: MIT.")
# The roster needs only the C and C++ runtime; the development files need nothing to install.
find_program(SENTLIST_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SENTLIST_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_ROSTER_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_ROSTER_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
set(CPACK_COMPONENTS_ALL dev)
if(SENTLIST_ROSTER)
  list(APPEND CPACK_COMPONENTS_ALL roster)
endif()
include(CPack)
