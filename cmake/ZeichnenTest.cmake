# zeichnen_wine_test(<test>)
# The test runs in the build's wine session (tests/wine/): its private
# prefix, its Xvfb, started before the first such test and ended after the last.
function(zeichnen_wine_test name)
  set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED wine_session)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT ZEICHNEN_WINE_DIR=${ZEICHNEN_WINE_DIR})
  set_property(TEST ${name} APPEND PROPERTY LABELS windows)
endfunction()

# zeichnen_python_test(<test>...)
# The test's Python finds the test helpers' package, zeichnen_test
# (tests/pysupport), as a package: nothing edits sys.path.
function(zeichnen_python_test)
  foreach(name IN LISTS ARGN)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/pysupport)
  endforeach()
endfunction()
