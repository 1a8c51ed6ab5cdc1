# Installing. Components: "library" holds the shared library (a shared build only), "dev" what
# builds against the library (headers, the static library or the development link, the CMake
# package, the pkg-config file), "roster" the program; each installs apart
# (cmake --install BUILD --component dev). Every path is relative to the prefix, so an
# installed tree can be moved.
include(CMakePackageConfigHelpers)

set(sentlist_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/sentlist)
configure_package_config_file(cmake/sentlistConfig.cmake.in sentlistConfig.cmake
                              INSTALL_DESTINATION ${sentlist_package_dir})
# Within a major version the interface only grows; a new major version breaks it.
write_basic_package_version_file(sentlistConfigVersion.cmake COMPATIBILITY SameMajorVersion)
# Taken in by FetchContent with OVERRIDE_FIND_PACKAGE, find_package(sentlist 3.0) is told the
# same, rather than the accept-anything file FetchContent writes when a project has none.
if(NOT PROJECT_IS_TOP_LEVEL AND DEFINED CMAKE_FIND_PACKAGE_REDIRECTS_DIR)
  write_basic_package_version_file(${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/sentlist-config-version.cmake
                                   COMPATIBILITY SameMajorVersion)
endif()

# From the build tree too: sentlist_DIR=<build> finds the package without installing.
export(TARGETS sentlist NAMESPACE sentlist:: FILE sentlistTargets.cmake)

# The pkg-config file finds the prefix from its own place, however deep the library folder; a
# Debug build's library carries the d suffix, a shared build's header its export marks.
file(RELATIVE_PATH sentlist_pc_up "/prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/prefix")
string(REGEX REPLACE "/$" "" sentlist_pc_up "${sentlist_pc_up}")
if(BUILD_SHARED_LIBS)
  set(sentlist_pc_cflags " -DSENTLIST_SHARED")
else()
  set(sentlist_pc_cflags "")
endif()
configure_file(cmake/sentlist.pc.in sentlist.pc.in @ONLY)
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/pkgconfig-$<CONFIG>/sentlist.pc
     INPUT ${PROJECT_BINARY_DIR}/sentlist.pc.in)

if(NOT SENTLIST_INSTALL)
  return()
endif()

install(TARGETS sentlist EXPORT sentlistTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT dev
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT library NAMELINK_COMPONENT dev
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT library)
list(TRANSFORM sentlist_headers PREPEND list/ OUTPUT_VARIABLE sentlist_header_files)
install(FILES ${sentlist_header_files} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/sentlist/list
        COMPONENT dev)
install(EXPORT sentlistTargets NAMESPACE sentlist:: DESTINATION ${sentlist_package_dir}
        COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/sentlistConfig.cmake
              ${PROJECT_BINARY_DIR}/sentlistConfigVersion.cmake
        DESTINATION ${sentlist_package_dir} COMPONENT dev)
install(FILES ${PROJECT_BINARY_DIR}/pkgconfig-$<CONFIG>/sentlist.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT dev)
# The reference (cmake/sentlist_docs.cmake): the manual pages where man finds them, the HTML
# in the package's documentation folder.
if(SENTLIST_DOCS)
  install(DIRECTORY ${sentlist_docs_dir}/man/man3/ DESTINATION ${CMAKE_INSTALL_MANDIR}/man3
          COMPONENT dev)
  install(DIRECTORY ${sentlist_docs_dir}/html/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/html
          COMPONENT dev)
endif()

# The debugger's printers (list/sentlist_gdb.py, when the source tree has them), where gdb
# auto-loads them for the shared library: <datadir>/gdb/auto-load/<the library's full path>,
# named after the file the build makes (a Debug build's carries the d suffix), reckoned from
# the prefix at install time (cpack installs to /usr). A relative prefix is taken from the
# folder the install runs in, as for every installed file; gdb knows the library by its
# absolute path.
if(BUILD_SHARED_LIBS AND EXISTS ${PROJECT_SOURCE_DIR}/list/sentlist_gdb.py)
  install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    get_filename_component(library_dir \"${CMAKE_INSTALL_LIBDIR}\" ABSOLUTE BASE_DIR \"\${prefix}\")
    get_filename_component(data_dir \"${CMAKE_INSTALL_DATADIR}\" ABSOLUTE BASE_DIR \"\${prefix}\")
    file(INSTALL \"${PROJECT_SOURCE_DIR}/list/sentlist_gdb.py\"
         DESTINATION \"\${data_dir}/gdb/auto-load\${library_dir}\"
         RENAME \"$<TARGET_FILE_NAME:sentlist>-gdb.py\")"
    COMPONENT library)
endif()
