# Debian packages, one per component, named as Debian names a library's: libsentlist<SONAME>
# (the shared library), libsentlist-dev (what builds against it) and sentlist-roster (the
# program): cpack -G DEB in the build tree. And the source package (cpack --config
# CPackSourceConfig.cmake), which holds the sources and nothing built.
if(NOT SENTLIST_INSTALL)
  return()
endif()

set(sentlist_deb_release 1)
set(sentlist_deb_library libsentlist${PROJECT_VERSION_MAJOR})
set(sentlist_deb_dev libsentlist-dev)
set(sentlist_deb_roster sentlist-roster)
set(SENTLIST_DEB_MAINTAINER "sentlist maintainers <maintainers@users.noreply.c-seed-5cefd016.example>"
    CACHE STRING "The Debian packages' maintainer, a name and an address")

# Debian's architecture of the code the compiler makes, so that a cross build's packages say
# arm64 and not the machine's own.
set(sentlist_deb_architecture)
find_program(SENTLIST_DPKG_ARCHITECTURE dpkg-architecture)
if(SENTLIST_DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(COMMAND ${SENTLIST_DPKG_ARCHITECTURE} -t ${CMAKE_LIBRARY_ARCHITECTURE}
                          -qDEB_HOST_ARCH
                  OUTPUT_VARIABLE sentlist_deb_architecture OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET)
endif()
if(NOT sentlist_deb_architecture)
  set(sentlist_deb_machines x86_64 amd64 aarch64 arm64 i686 i386 armv7l armhf riscv64 riscv64
                            ppc64le ppc64el s390x s390x)
  list(FIND sentlist_deb_machines "${CMAKE_SYSTEM_PROCESSOR}" machine)
  if(machine GREATER_EQUAL 0)
    math(EXPR machine "${machine} + 1")
    list(GET sentlist_deb_machines ${machine} sentlist_deb_architecture)
  endif()
endif()

# Each package's documentation folder: the licence as copyright, and a changelog.Debian.gz
# with an entry for each dated version of CHANGELOG.md, newest first; this version must have one.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md sentlist_changelog_entries
     REGEX "^## [0-9]+\\.[0-9]+\\.[0-9]+ \\([0-9]+-[0-9]+-[0-9]+\\)$")
string(REPLACE "." "\\." sentlist_version_pattern ${PROJECT_VERSION})
if(NOT sentlist_changelog_entries MATCHES "## ${sentlist_version_pattern} \\(")
  message(FATAL_ERROR "sentlist: CHANGELOG.md has no dated entry '## ${PROJECT_VERSION} (YYYY-MM-DD)'")
endif()
set(sentlist_deb_packages ${sentlist_deb_dev})
if(BUILD_SHARED_LIBS)
  list(APPEND sentlist_deb_packages ${sentlist_deb_library})
endif()
if(SENTLIST_ROSTER)
  list(APPEND sentlist_deb_packages ${sentlist_deb_roster})
endif()
set(sentlist_deb_docs ${PROJECT_BINARY_DIR}/debian-docs)
foreach(package ${sentlist_deb_packages})
  set(changelog ${sentlist_deb_docs}/${package}/changelog.Debian)
  file(WRITE ${changelog} "")
  set(older 0)
  foreach(entry ${sentlist_changelog_entries})
    string(REGEX REPLACE "^## ([0-9.]+) \\(([0-9-]+)\\)$" "\\1;\\2" entry "${entry}")
    list(GET entry 0 version)
    list(GET entry 1 date)
    if(version VERSION_GREATER PROJECT_VERSION)
      continue()
    endif()
    # CHANGELOG.md gives days; Debian wants times that fall from entry to entry, so each
    # older entry on the same day is a minute earlier.
    math(EXPR older "${older} + 1")
    execute_process(COMMAND date -u -R -d "${date} 12:00 UTC - ${older} minutes"
                    OUTPUT_VARIABLE date
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    file(APPEND ${changelog} "${package} (${version}-${sentlist_deb_release}) unstable; urgency=medium

  * sentlist ${version}, packaged from its source tree by CPack; the
    changes are in the source tree's CHANGELOG.md.

 -- ${SENTLIST_DEB_MAINTAINER}  ${date}

")
  endforeach()
  execute_process(COMMAND gzip -9 -n -f ${sentlist_deb_docs}/${package}/changelog.Debian
                  COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(component dev library roster)
  set(package ${sentlist_deb_${component}})
  if(package IN_LIST sentlist_deb_packages)
    install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
            RENAME copyright COMPONENT ${component})
    install(FILES ${sentlist_deb_docs}/${package}/changelog.Debian.gz
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
  endif()
endforeach()

set(CPACK_PACKAGE_NAME sentlist)
set(CPACK_PACKAGE_VENDOR "the sentlist authors")
set(CPACK_PACKAGE_CONTACT "${SENTLIST_DEB_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/sentlist_cpack_options.cmake)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SENTLIST_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${sentlist_deb_release})
if(sentlist_deb_architecture)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${sentlist_deb_architecture})
endif()
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${sentlist_deb_library})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_DESCRIPTION "intrusive doubly linked list with two sentinels
sentlist links records that embed a list_elem into lists with a head and a
tail sentinel: iteration both ways, splicing of any run in constant time,
reversal, a stable in-place merge sort, ordered insertion, de-duplication,
least and greatest element. Every precondition is checked. The library never
allocates memory.

This package holds the shared library.")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# The library is one of those ldconfig indexes: a trigger tells it, rather than maintainer
# scripts (the two named here do not exist, so that CPack writes none).
configure_file(${PROJECT_SOURCE_DIR}/cmake/triggers.Debian ${sentlist_deb_docs}/triggers COPYONLY)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${sentlist_deb_docs}/triggers
    ${sentlist_deb_docs}/no-maintainer-scripts/postinst
    ${sentlist_deb_docs}/no-maintainer-scripts/postrm)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEV_PACKAGE_NAME ${sentlist_deb_dev})
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_DESCRIPTION "intrusive doubly linked list with two sentinels (development)
sentlist links records that embed a list_elem into lists with a head and a
tail sentinel, every precondition checked, and sorts them in place.

This package holds the headers <sentlist/list/list.hpp> (the C interface and
its manual) and <sentlist/list/sentlist.hpp> (the C++ layer), the library to
link, a CMake package (find_package(sentlist)) and a pkg-config file.")

set(CPACK_DEBIAN_ROSTER_PACKAGE_NAME ${sentlist_deb_roster})
set(CPACK_DEBIAN_ROSTER_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_ROSTER_DESCRIPTION "console program that keeps a roster of student IDs
roster keeps a roster of student IDs in memory, driven from a terminal or by a
script through a pipe: insert, delete and list students from a numbered menu.")

if(BUILD_SHARED_LIBS)
  set(CPACK_COMPONENT_DEV_DEPENDS library)
  set(CPACK_COMPONENT_ROSTER_DEPENDS library)
endif()
# The roster needs the C and C++ runtimes (and, in a shared build, the library, named by the
# component dependency). dpkg-shlibdeps knows the runtimes' packages for this machine's
# architecture only; a cross build names them.
find_program(SENTLIST_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(SENTLIST_DPKG_SHLIBDEPS AND NOT CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_ROSTER_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/list)
else()
  set(CPACK_DEBIAN_ROSTER_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
endif()
set(CPACK_COMPONENTS_ALL dev)
if(BUILD_SHARED_LIBS)
  list(APPEND CPACK_COMPONENTS_ALL library)
endif()
if(SENTLIST_ROSTER)
  list(APPEND CPACK_COMPONENTS_ALL roster)
endif()

# The source package: what git tracks, never a build tree or editor files.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME sentlist-${PROJECT_VERSION})
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build[^/]*/" "/\\\\.cache/"
                              "/bench/out/" "~$" "\\\\.swp$")
include(CPack)
