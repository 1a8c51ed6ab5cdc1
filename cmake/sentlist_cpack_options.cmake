# Read by cpack for each generator, when it packs. The source package of a git work tree holds
# what git tracks, as the files are now: they are copied into a folder of their own, which is
# packed in place of the tree, so nothing git does not track (a stray note, a compiled cache)
# gets in, whatever its name.
if(NOT CPACK_INSTALLED_DIRECTORIES)
  return()
endif()
list(GET CPACK_INSTALLED_DIRECTORIES 0 sentlist_source)
find_program(SENTLIST_GIT git)
if(NOT SENTLIST_GIT)
  return()
endif()
execute_process(COMMAND ${SENTLIST_GIT} -C ${sentlist_source} -c core.quotePath=false ls-files
                OUTPUT_VARIABLE sentlist_tracked RESULT_VARIABLE sentlist_not_git ERROR_QUIET)
if(sentlist_not_git OR sentlist_tracked STREQUAL "")
  return()
endif()
set(sentlist_copy ${CPACK_SENTLIST_TRACKED_COPY})
file(REMOVE_RECURSE ${sentlist_copy})
string(REPLACE "\n" ";" sentlist_tracked "${sentlist_tracked}")
foreach(file IN LISTS sentlist_tracked)
  # A tracked file deleted in the work tree is not in the package either.
  if(file AND EXISTS ${sentlist_source}/${file})
    get_filename_component(folder ${file} DIRECTORY)
    file(COPY ${sentlist_source}/${file} DESTINATION ${sentlist_copy}/${folder})
  endif()
endforeach()
set(CPACK_INSTALLED_DIRECTORIES ${sentlist_copy} /)
set(CPACK_IGNORE_FILES "")
