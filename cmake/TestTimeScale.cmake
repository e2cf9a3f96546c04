# Read by ctest, not by cmake: every test's time limit multiplied by
# ZEICHNEN_TIME_SCALE when it is above 1 (scripts/test.sh sets it from the
# machine's cores and load), as the test helpers multiply their own waits.
# Below 1 the limits stay: they are only the backstop, and the tests' own
# waits, scaled, are what must fail first, naming what they waited for.
# A test without a TIMEOUT of its own gets the presets' 600 s, scaled.
# Once: a second definition would wrap the first and call itself.
if(COMMAND zeichnen_scaled_timeout)
  return()
endif()
set(zeichnen_default_timeout 600)

set(zeichnen_time_scale_milli 1000)
if(DEFINED ENV{ZEICHNEN_TIME_SCALE} AND NOT "$ENV{ZEICHNEN_TIME_SCALE}" STREQUAL "")
  if(NOT "$ENV{ZEICHNEN_TIME_SCALE}" MATCHES "^([0-9]*)(\\.([0-9]*))?$")
    message(FATAL_ERROR "ZEICHNEN_TIME_SCALE=$ENV{ZEICHNEN_TIME_SCALE} is no positive number")
  endif()
  set(whole "${CMAKE_MATCH_1}")
  string(SUBSTRING "${CMAKE_MATCH_3}000" 0 3 milli)
  if(whole STREQUAL "")
    set(whole 0)
  endif()
  # "1" in front keeps the thousandths' leading zeros.
  math(EXPR zeichnen_time_scale_milli "${whole} * 1000 + 1${milli} - 1000")
  if(zeichnen_time_scale_milli LESS 1)
    message(FATAL_ERROR "ZEICHNEN_TIME_SCALE=$ENV{ZEICHNEN_TIME_SCALE} is no positive number")
  endif()
  if(zeichnen_time_scale_milli LESS 1000)
    set(zeichnen_time_scale_milli 1000)
  endif()
endif()

# seconds (whole) times the factor, as a decimal with three places.
function(zeichnen_scaled_timeout seconds out)
  math(EXPR ms "${seconds} * ${zeichnen_time_scale_milli}")
  math(EXPR whole "${ms} / 1000")
  math(EXPR frac "${ms} % 1000 + 1000")
  string(SUBSTRING "${frac}" 1 3 frac)
  set(${out} "${whole}.${frac}" PARENT_SCOPE)
endfunction()

if(NOT zeichnen_time_scale_milli EQUAL 1000)
  # Property by property, each value passed on as one argument: values such
  # as LABELS and ENVIRONMENT are lists.
  function(set_tests_properties)
    set(names "")
    set(i 0)
    while(i LESS ARGC AND NOT "${ARGV${i}}" STREQUAL "PROPERTIES")
      list(APPEND names "${ARGV${i}}")
      math(EXPR i "${i} + 1")
    endwhile()
    math(EXPR i "${i} + 1")
    set(timed FALSE)
    while(i LESS ARGC)
      math(EXPR v "${i} + 1")
      set(key "${ARGV${i}}")
      set(value "${ARGV${v}}")
      if(key STREQUAL "TIMEOUT" AND value MATCHES "^[0-9]+$")
        zeichnen_scaled_timeout(${value} value)
        set(timed TRUE)
      endif()
      _set_tests_properties(${names} PROPERTIES "${key}" "${value}")
      math(EXPR i "${i} + 2")
    endwhile()
    if(NOT timed)
      zeichnen_scaled_timeout(${zeichnen_default_timeout} value)
      _set_tests_properties(${names} PROPERTIES TIMEOUT "${value}")
    endif()
  endfunction()
endif()
