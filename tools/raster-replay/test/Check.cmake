# Runs TOOL (through EMULATOR, if set) with INPUT on stdin; checks its exit
# code against EXPECTED_RESULT, its output against the file EXPECTED exactly
# (line ends aside: a Windows tool writes CR LF), and, if EXPECTED_ERROR is
# set, that stderr contains it.
execute_process(COMMAND ${EMULATOR} ${TOOL}
  INPUT_FILE ${INPUT}
  OUTPUT_VARIABLE output
  ERROR_VARIABLE error
  RESULT_VARIABLE result)
string(REPLACE "\r\n" "\n" output "${output}")
file(READ ${EXPECTED} expected)
if(NOT result STREQUAL EXPECTED_RESULT)
  message(FATAL_ERROR "exit code ${result}, expected ${EXPECTED_RESULT}; stderr:\n${error}")
endif()
if(NOT output STREQUAL expected)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n--- actual ---\n${output}--- expected ---\n${expected}")
endif()
if(DEFINED EXPECTED_ERROR AND NOT error MATCHES "${EXPECTED_ERROR}")
  message(FATAL_ERROR "stderr lacks '${EXPECTED_ERROR}':\n${error}")
endif()
