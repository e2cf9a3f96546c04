# zeichnen_gtest(target [gtest_discover_tests options...])
#
# A GoogleTest executable as tests of the build. Natively, each test case is
# a test of its own. In the Windows build the whole executable is one test,
# run under wine inside the build's wine session (tests/wine/): one wine
# start per executable instead of one per case.
function(zeichnen_gtest target)
  if(CMAKE_CROSSCOMPILING AND WIN32)
    cmake_parse_arguments(arg "NO_PRETTY_VALUES" "DISCOVERY_TIMEOUT" "PROPERTIES" ${ARGN})
    add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
    zeichnen_wine_test(${target})
  else()
    gtest_discover_tests(${target} ${ARGN})
  endif()
endfunction()

# The test runs in the build's wine session: its prefix, its Xvfb.
function(zeichnen_wine_test name)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine_session)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ZEICHNEN_WINE_DIR=${ZEICHNEN_WINE_DIR})
  set_property(TEST ${name} APPEND PROPERTY LABELS windows)
endfunction()
