# Runs PROGRAM and fails unless it ends with status 0, having written exactly the contents of
# EXPECTED to standard output and nothing to standard error.
# usage: cmake -DPROGRAM=path -DEXPECTED=file -P expect_output.cmake
execute_process(COMMAND ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE errors)
file(READ ${EXPECTED} expected)
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${PROGRAM} ended with status ${status}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "${PROGRAM} wrote:\n${output}\nnot what ${EXPECTED} holds:\n${expected}")
endif()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} wrote to standard error:\n${errors}")
endif()
