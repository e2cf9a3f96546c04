# Runs one fuzz target for ctest: copies the seeds to WORK/corpus (libFuzzer adds
# to the corpus it is given) and keeps crash files in WORK/artifacts.
foreach(var FUZZER SEEDS WORK OPTIONS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "RunFuzzer.cmake: ${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}/corpus")
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
file(COPY "${SEEDS}/" DESTINATION "${WORK}/corpus")

execute_process(
  COMMAND ${LAUNCHER} "${FUZZER}" ${OPTIONS} "-artifact_prefix=${WORK}/artifacts/" "${WORK}/corpus"
  WORKING_DIRECTORY "${WORK}"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); reproducers are in ${WORK}/artifacts")
endif()
