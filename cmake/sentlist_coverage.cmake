# The targets of a coverage build (see the top level): the counts start afresh with every build,
# and coverage_report turns those of the runs since then into a report of list/ and roster/.

# Counts kept from before a rebuild would mix with the new ones, and gcov complains on the
# standard error of the program that meets them, where the tests read what a program says.
add_custom_target(coverage_reset ALL
                  COMMAND find ${PROJECT_BINARY_DIR} -name *.gcda -delete
                  COMMENT "Removing the coverage counts of earlier runs" VERBATIM)

# The gcov of the compiler that built the project: another version cannot read its files.
get_filename_component(sentlist_compiler_name ${CMAKE_CXX_COMPILER} NAME)
get_filename_component(sentlist_compiler_folder ${CMAKE_CXX_COMPILER} DIRECTORY)
string(REGEX REPLACE "g\\+\\+" "gcov" sentlist_gcov_name ${sentlist_compiler_name})
find_program(SENTLIST_GCOV NAMES ${sentlist_gcov_name} gcov HINTS ${sentlist_compiler_folder})
find_program(SENTLIST_GCOVR gcovr)

set(coverage ${PROJECT_BINARY_DIR}/coverage)
if(NOT SENTLIST_GCOVR OR NOT SENTLIST_GCOV)
  add_custom_target(coverage_report
                    COMMAND ${CMAKE_COMMAND} -E echo
                            "coverage_report needs gcov and gcovr (Debian packages g++ and gcovr):"
                            "scripts/install-prerequisites installs them"
                    COMMAND ${CMAKE_COMMAND} -E false VERBATIM)
  return()
endif()
# One pass of gcov over the counts gives the HTML report, a page for each file with its lines and
# branches, and the JSON file the summaries are read from. Branches that the compiler adds for
# exceptions and for code that has no source of its own are left out of the branch figures.
set(sentlist_gcovr_areas)
foreach(area list roster)
  list(APPEND sentlist_gcovr_areas
       COMMAND ${CMAKE_COMMAND} -E echo "Coverage of ${area}/:"
       COMMAND ${SENTLIST_GCOVR} --add-tracefile ${coverage}/coverage.json --filter ${area}/
               --txt --print-summary)
endforeach()
add_custom_target(coverage_report
                  COMMAND ${CMAKE_COMMAND} -E rm -rf ${coverage}
                  COMMAND ${CMAKE_COMMAND} -E make_directory ${coverage}
                  COMMAND ${SENTLIST_GCOVR} --root ${PROJECT_SOURCE_DIR}
                          --gcov-executable ${SENTLIST_GCOV} --filter list/ --filter roster/
                          --exclude-throw-branches --exclude-unreachable-branches
                          --json ${coverage}/coverage.json
                          --html-details ${coverage}/index.html --html-title "sentlist coverage"
                          ${PROJECT_BINARY_DIR}
                  ${sentlist_gcovr_areas}
                  COMMAND ${CMAKE_COMMAND} -E echo "The report: ${coverage}/index.html"
                  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} VERBATIM)
