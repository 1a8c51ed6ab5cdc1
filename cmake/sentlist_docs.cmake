# The library's reference (SENTLIST_DOCS): Doxygen reads the public headers' comments, as a
# consumer includes them (<sentlist/list/...>, the staged copy), and writes HTML and section 3
# manual pages into <build>/doc. Included, this file makes the target docs (built by default);
# run as a script (cmake -P, by that target), it runs Doxygen and trims its pages:
#
# - list(3sentlist), the C interface, and a page for each name of it, list_insert(3) say, which
#   is a link to it, as queue(3)'s macros are to queue(3); in section 3 with a suffix, as
#   OpenSSL's 3ssl pages are, because list(3) is the BSD list macros' (Debian's manpages-dev),
#   whose file a package may not overwrite;
# - sentlist(3), the C++ layer, and a page for each of its classes, sentlist_view(3) say;
#
# and nothing else: Doxygen's pages of the headers, and its links named after the classes'
# members (begin(3), next(3)) or after ASSERT, would stand for other libraries' names. The pages
# are compressed as Debian installs them, the links are symbolic links to list.3sentlist.gz. The date
# on the pages is SOURCE_DATE_EPOCH's, by default the day of CHANGELOG.md's entry for this
# version, so that two builds make the same bytes.
if(NOT CMAKE_SCRIPT_MODE_FILE)
  # natural_merge_sort.hpp is the sort's engine, in sentlist::detail: no part of the reference.
  set(sentlist_docs_headers ${sentlist_headers})
  list(REMOVE_ITEM sentlist_docs_headers natural_merge_sort.hpp)
  set(sentlist_docs_include ${sentlist_staged_include})
  list(TRANSFORM sentlist_docs_headers PREPEND ${sentlist_docs_include}/sentlist/list/
       OUTPUT_VARIABLE sentlist_docs_input)
  list(JOIN sentlist_docs_input " " sentlist_docs_input)
  set(sentlist_docs_dir ${PROJECT_BINARY_DIR}/doc)
  configure_file(${PROJECT_SOURCE_DIR}/doc/Doxyfile.in ${PROJECT_BINARY_DIR}/Doxyfile @ONLY)

  find_program(SENTLIST_GZIP gzip REQUIRED)
  find_program(SENTLIST_AWK NAMES awk mawk gawk REQUIRED)
  list(TRANSFORM sentlist_docs_headers PREPEND ${PROJECT_SOURCE_DIR}/list/
       OUTPUT_VARIABLE sentlist_docs_sources)
  add_custom_command(
    OUTPUT ${sentlist_docs_dir}/made
    COMMAND ${CMAKE_COMMAND} -D DOXYGEN=${DOXYGEN_EXECUTABLE} -D GZIP=${SENTLIST_GZIP}
            -D AWK=${SENTLIST_AWK} -D DOXYFILE=${PROJECT_BINARY_DIR}/Doxyfile
            -D OUT=${sentlist_docs_dir}
            -D CHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -D VERSION=${PROJECT_VERSION}
            -D TIDY=${PROJECT_SOURCE_DIR}/doc/tidy_manual.awk
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${sentlist_docs_sources} ${PROJECT_BINARY_DIR}/Doxyfile ${CMAKE_CURRENT_LIST_FILE}
            ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/doc/tidy_manual.awk
    COMMENT "Making the reference: HTML and manual pages in ${sentlist_docs_dir}" VERBATIM)
  add_custom_target(docs ALL DEPENDS ${sentlist_docs_dir}/made)
  return()
endif()

# The pages' date: SOURCE_DATE_EPOCH, or midnight UTC of the day CHANGELOG.md gives VERSION.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  file(STRINGS ${CHANGELOG} entry REGEX "^## ${VERSION} \\([0-9]+-[0-9]+-[0-9]+\\)$")
  if(NOT entry MATCHES "\\(([0-9]+)-0*([0-9]+)-0*([0-9]+)\\)$")
    message(FATAL_ERROR "sentlist: CHANGELOG.md has no line '## ${VERSION} (YYYY-MM-DD)'")
  endif()
  # Days since 1970-01-01 of the civil date (the proleptic Gregorian calendar).
  set(year ${CMAKE_MATCH_1})
  set(month ${CMAKE_MATCH_2})
  set(day ${CMAKE_MATCH_3})
  if(month LESS_EQUAL 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 9")
  else()
    math(EXPR month "${month} - 3")
  endif()
  math(EXPR era "${year} / 400")
  math(EXPR year_of_era "${year} - ${era} * 400")
  math(EXPR day_of_year "(153 * ${month} + 2) / 5 + ${day} - 1")
  math(EXPR day_of_era
       "${year_of_era} * 365 + ${year_of_era} / 4 - ${year_of_era} / 100 + ${day_of_year}")
  math(EXPR epoch "(${era} * 146097 + ${day_of_era} - 719468) * 86400")
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()

string(TIMESTAMP date "%Y-%m-%d" UTC)

file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${DOXYGEN} ${DOXYFILE} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "sentlist: Doxygen failed (every public name needs its comment)")
endif()

set(man ${OUT}/man/man3)
file(GLOB pages RELATIVE ${man} ${man}/*.3)
foreach(page ${pages})
  file(READ ${man}/${page} text)
  if(text MATCHES "^\\.so man3/([^\n]*)\n?$")
    # A link: kept, as a symbolic link to list(3sentlist), for a name of the C interface
    # (Doxygen links those defined inline to the header's page, list.hpp(3), which list(3sentlist)
    # replaces).
    file(REMOVE ${man}/${page})
    if(CMAKE_MATCH_1 MATCHES "^list(\\.hpp)?\\.3$" AND page MATCHES "^(list_|SENTLIST_)")
      file(CREATE_LINK list.3sentlist.gz ${man}/${page}.gz SYMBOLIC)
    endif()
  elseif(page MATCHES "\\.hpp\\.3$")
    file(REMOVE ${man}/${page})
  else()
    execute_process(COMMAND ${AWK} -v date=${date} -f ${TIDY} ${man}/${page}
                    OUTPUT_FILE ${man}/${page}.tidy RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "sentlist: ${TIDY} failed on ${man}/${page}")
    endif()
    if(page STREQUAL "list.3")
      file(READ ${man}/${page}.tidy text)
      string(REGEX REPLACE "^\\.TH \"list\" 3 " ".TH \"list\" 3sentlist " text "${text}")
      file(WRITE ${man}/list.3sentlist "${text}")
      file(REMOVE ${man}/${page} ${man}/${page}.tidy)
      set(page list.3sentlist)
    else()
      file(RENAME ${man}/${page}.tidy ${man}/${page})
    endif()
    execute_process(COMMAND ${GZIP} -9 -n -f ${man}/${page} RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "sentlist: ${GZIP} could not compress ${man}/${page}")
    endif()
  endif()
endforeach()
file(TOUCH ${OUT}/made)
