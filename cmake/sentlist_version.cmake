# The version, MAJOR.MINOR.PATCH, read from its one source: list/list.hpp's
# SENTLIST_VERSION_MAJOR, _MINOR and _PATCH macros. Included (before project()), it sets
# sentlist_version; run as a script, `cmake -P cmake/sentlist_version.cmake`, it prints it, so
# that shell scripts read the version the way CMake does. A macro missing is an error either way.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../list/list.hpp sentlist_version_lines
     REGEX "^#define SENTLIST_VERSION_(MAJOR|MINOR|PATCH) [0-9]+$")
set(sentlist_version)
foreach(sentlist_version_part MAJOR MINOR PATCH)
  set(sentlist_version_number)
  foreach(sentlist_version_line ${sentlist_version_lines})
    if(sentlist_version_line MATCHES "^#define SENTLIST_VERSION_${sentlist_version_part} ([0-9]+)$")
      set(sentlist_version_number ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT DEFINED sentlist_version_number)
    message(FATAL_ERROR
            "sentlist: list/list.hpp defines no SENTLIST_VERSION_${sentlist_version_part}")
  endif()
  list(APPEND sentlist_version ${sentlist_version_number})
endforeach()
list(JOIN sentlist_version . sentlist_version)
# Included, the header is a configure dependency: a build configured before the version changed
# configures again on its next build, rather than go on naming the library, the CMake package
# and the packages after the old version.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                         ${CMAKE_CURRENT_LIST_DIR}/../list/list.hpp)
endif()
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${sentlist_version})
endif()
