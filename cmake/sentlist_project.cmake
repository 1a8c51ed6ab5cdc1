# Helpers for this project's own targets.

# The warnings this project holds its own code to, on the target alone: a parent project's
# code is not affected.
function(sentlist_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()

# sentlist_find_part(PACKAGE PART DEBIAN_PACKAGE): finds what SENTLIST_<PART> needs. When it is
# missing, the part is turned off with a note, in the cache too (cmake -L shows it off), or,
# when the part was asked for by name, the configuration fails.
macro(sentlist_find_part package part debian_package)
  find_package(${package} QUIET)
  if(NOT ${package}_FOUND)
    set(sentlist_note "${package} (Debian package ${debian_package}) is missing, so SENTLIST_${part} is off: scripts/install-prerequisites installs it; -DSENTLIST_${part}=OFF leaves the part out")
    if(sentlist_${part}_asked)
      message(FATAL_ERROR "sentlist: ${sentlist_note}")
    endif()
    message(NOTICE "sentlist: ${sentlist_note}")
    get_property(sentlist_help CACHE SENTLIST_${part} PROPERTY HELPSTRING)
    set(SENTLIST_${part} OFF CACHE BOOL "${sentlist_help}" FORCE)
    set(SENTLIST_${part} OFF)
    set(SENTLIST_${part}_TURNED_OFF ON CACHE INTERNAL "SENTLIST_${part} was turned off")
  endif()
endmacro()
