# Runs TOOL with INPUT on stdin; checks its exit code against EXPECTED_RESULT,
# its output against the file EXPECTED exactly, and, if EXPECTED_ERROR is set,
# that stderr matches it. Whatever the input, stderr must stay short and hold
# only printable ASCII lines.
# Optional: LONG_LINE=<n> appends a line to the input: LONG_LINE_START
# ("L " unless set), then LONG_LINE_FILL ("7" unless set) repeated to n bytes;
# OUTPUT=<file> sends stdout there instead (no output comparison);
# MEMORY_KB=<n> runs the tool with at most n KiB of address space (RLIMIT_AS,
# as prlimit --as sets it);
# EMULATOR=<program> runs the tool through it (node for the browser build).
set(max_error_bytes 300)

set(input ${INPUT})
if(DEFINED LONG_LINE)
  if(NOT DEFINED LONG_LINE_START)
    set(LONG_LINE_START "L ")
  endif()
  if(NOT DEFINED LONG_LINE_FILL)
    set(LONG_LINE_FILL "7")
  endif()
  get_filename_component(name ${INPUT} NAME)
  set(input ${CMAKE_CURRENT_BINARY_DIR}/long-${name})
  # Written as a stream: a line of hundreds of megabytes is not held here either.
  execute_process(COMMAND sh -c "cat \"$1\" && printf '%s' \"$2\" && { yes \"$3\" | tr -d '\\n' | head -c \"$4\"; } && echo"
                          sh ${INPUT} ${LONG_LINE_START} ${LONG_LINE_FILL} ${LONG_LINE}
                  OUTPUT_FILE ${input} RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "cannot write the long line to ${input}: ${made}")
  endif()
endif()

set(command ${EMULATOR} ${TOOL})
if(DEFINED MEMORY_KB)
  set(command sh -c "ulimit -v ${MEMORY_KB} && exec \"$0\"" ${TOOL})
endif()
set(error_file ${CMAKE_CURRENT_BINARY_DIR}/raster-replay-stderr.txt)
if(DEFINED OUTPUT)
  execute_process(COMMAND ${command} INPUT_FILE ${input} OUTPUT_FILE ${OUTPUT} ERROR_FILE ${error_file}
                  RESULT_VARIABLE result)
else()
  execute_process(COMMAND ${command} INPUT_FILE ${input} OUTPUT_VARIABLE output ERROR_FILE ${error_file}
                  RESULT_VARIABLE result)
endif()
if(DEFINED LONG_LINE)
  file(REMOVE ${input})
endif()

file(SIZE ${error_file} error_bytes)
if(error_bytes GREATER max_error_bytes)
  message(FATAL_ERROR "stderr holds ${error_bytes} bytes, more than ${max_error_bytes}")
endif()
file(READ ${error_file} error_hex HEX)
string(REGEX MATCHALL ".." error_bytes "${error_hex}")
foreach(byte IN LISTS error_bytes)
  if(NOT byte STREQUAL "0a" AND (byte STRLESS "20" OR byte STRGREATER "7e"))
    message(FATAL_ERROR "stderr holds the byte 0x${byte}; all of it, in hex: ${error_hex}")
  endif()
endforeach()
file(READ ${error_file} error)

if(NOT result STREQUAL EXPECTED_RESULT)
  message(FATAL_ERROR "exit code ${result}, expected ${EXPECTED_RESULT}; stderr:\n${error}")
endif()
if(NOT DEFINED OUTPUT)
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "output differs from ${EXPECTED}:\n--- actual ---\n${output}--- expected ---\n${expected}")
  endif()
endif()
if(DEFINED EXPECTED_ERROR AND NOT error MATCHES "${EXPECTED_ERROR}")
  message(FATAL_ERROR "stderr lacks '${EXPECTED_ERROR}':\n${error}")
endif()
