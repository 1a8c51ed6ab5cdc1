# Runs PROGRAM and fails unless it ends with status 0, having written exactly the contents of
# EXPECTED to standard output and nothing to standard error.
# A cross build's PROGRAM runs under EMULATOR, its command line with the words apart by spaces.
# usage: cmake -DPROGRAM=path -DEXPECTED=file [-DEMULATOR=command] -P expect_output.cmake
separate_arguments(emulator UNIX_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} RESULT_VARIABLE status OUTPUT_VARIABLE output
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
