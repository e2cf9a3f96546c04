# Read by ctest, not by cmake: every test's time limit multiplied by
# ZEICHNEN_TIME_SCALE (scripts/test.sh sets it from the machine's cores and
# load), as the test helpers multiply their own waits. Two steps: the value
# read by the rule of every language's helpers (tests/support/
# time_scale_cases.tsv), then the floor: below 1 the limits stay, since they
# are only the backstop, and the tests' own waits, scaled, are what must fail
# first, naming what they waited for. A test without a TIMEOUT of its own
# gets the presets' 600 s, scaled.
# Once: a second definition would wrap the first and call itself.
if(COMMAND zeichnen_scaled_timeout)
  return()
endif()
set(zeichnen_default_timeout 600)

# zeichnen_parse_time_scale(<text> <var>): <var> is the factor in
# thousandths, rounded up, or empty when the text gives none. CMake has no
# floating point: the digits are shifted by the exponent. Like a double, a
# value beyond about 1e308 or below about 1e-324 is none; above 1e12 it
# stays at 1e12, far beyond any limit ctest can wait.
function(zeichnen_parse_time_scale text var)
  set(${var} "" PARENT_SCOPE)
  if(text STREQUAL "")
    set(${var} 1000 PARENT_SCOPE)
    return()
  endif()
  if(NOT text MATCHES "^([0-9]*)(\\.?)([0-9]*)([eE]([+-]?[0-9]+))?$")
    return()
  endif()
  set(whole "${CMAKE_MATCH_1}")
  set(fraction "${CMAKE_MATCH_3}")
  string(REGEX REPLACE "^\\+" "" exponent "${CMAKE_MATCH_5}")
  if(exponent STREQUAL "")
    set(exponent 0)
  endif()
  string(REGEX REPLACE "^0+" "" digits "${whole}${fraction}")
  if(digits STREQUAL "")
    return()  # no digits, or only zeros
  endif()
  string(LENGTH "${digits}" count)
  string(LENGTH "${fraction}" places)
  # The power of ten of the first digit, and the shift to thousandths.
  math(EXPR order "${count} + ${exponent} - ${places} - 1")
  if(order GREATER 308 OR order LESS -324)
    return()
  endif()
  math(EXPR shift "${exponent} - ${places} + 3")
  if(order GREATER 12)
    set(milli 1000000000000000)
  elseif(shift GREATER_EQUAL 0)
    string(REPEAT "0" ${shift} zeros)
    set(milli "${digits}${zeros}")
  else()
    # Up to the next thousandth: whatever is cut off rounds up.
    math(EXPR cut "-(${shift})")
    if(cut GREATER_EQUAL count)
      set(milli 1)
    else()
      math(EXPR keep "${count} - ${cut}")
      string(SUBSTRING "${digits}" 0 ${keep} milli)
      string(SUBSTRING "${digits}" ${keep} -1 rest)
      if(rest MATCHES "[1-9]")
        math(EXPR milli "${milli} + 1")
      endif()
    endif()
  endif()
  math(EXPR milli "${milli}")  # no leading zeros
  set(${var} "${milli}" PARENT_SCOPE)
endfunction()

# zeichnen_ctest_time_scale(<milli> <var>): the factor of ctest's limits,
# never below a quiet machine's.
function(zeichnen_ctest_time_scale milli var)
  if(milli LESS 1000)
    set(milli 1000)
  endif()
  set(${var} "${milli}" PARENT_SCOPE)
endfunction()

# zeichnen_scaled_timeout(<seconds> <milli> <var>): whole seconds times the
# factor in thousandths, as a decimal with three places.
function(zeichnen_scaled_timeout seconds milli out)
  math(EXPR ms "${seconds} * ${milli}")
  math(EXPR whole "${ms} / 1000")
  math(EXPR frac "${ms} % 1000 + 1000")
  string(SUBSTRING "${frac}" 1 3 frac)
  set(${out} "${whole}.${frac}" PARENT_SCOPE)
endfunction()

zeichnen_parse_time_scale("$ENV{ZEICHNEN_TIME_SCALE}" zeichnen_time_scale_milli)
if(zeichnen_time_scale_milli STREQUAL "")
  message(FATAL_ERROR "ZEICHNEN_TIME_SCALE='$ENV{ZEICHNEN_TIME_SCALE}' is no positive number")
endif()
zeichnen_ctest_time_scale(${zeichnen_time_scale_milli} zeichnen_time_scale_milli)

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
        zeichnen_scaled_timeout(${value} ${zeichnen_time_scale_milli} value)
        set(timed TRUE)
      endif()
      _set_tests_properties(${names} PROPERTIES "${key}" "${value}")
      math(EXPR i "${i} + 2")
    endwhile()
    if(NOT timed)
      zeichnen_scaled_timeout(${zeichnen_default_timeout} ${zeichnen_time_scale_milli} value)
      _set_tests_properties(${names} PROPERTIES TIMEOUT "${value}")
    endif()
  endfunction()
endif()
