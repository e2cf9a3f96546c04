# The compile and link flags of the tree, as INTERFACE targets instead of
# directory-wide options, so that a target that must not take them (the
# weston module, loaded into a program built without sanitizers) simply does
# not link them:
#   zeichnen_warnings    the warnings, -Werror with ZEICHNEN_WERROR
#   zeichnen_sanitizers  ASan and UBSan with ZEICHNEN_SANITIZE; in the fuzz
#                        build also libFuzzer's coverage
#   zeichnen_checks      assert() and the standard library's checks with ZEICHNEN_CHECKS
#   zeichnen_build_flags all three: what every target of the tree links
#   zeichnen_win32_api   on Windows: Windows 10's API, Unicode throughout, for
#                        the targets that call Win32 themselves

add_library(zeichnen_warnings INTERFACE)
target_compile_options(zeichnen_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(ZEICHNEN_WERROR)
  target_compile_options(zeichnen_warnings INTERFACE -Werror)
endif()

add_library(zeichnen_sanitizers INTERFACE)
if(ZEICHNEN_FUZZ)
  # The libraries are instrumented for libFuzzer's coverage, but for targets
  # with the property ZEICHNEN_UNCOVERED: the checks, whose comparisons would
  # drown the canvas's own. The fuzz targets link libFuzzer's runtime
  # themselves (fuzz/CMakeLists.txt).
  target_compile_options(zeichnen_sanitizers INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                       -fno-omit-frame-pointer
                                                       $<$<NOT:$<BOOL:$<TARGET_PROPERTY:ZEICHNEN_UNCOVERED>>>:-fsanitize=fuzzer-no-link>)
  target_link_options(zeichnen_sanitizers INTERFACE -fsanitize=address,undefined)
elseif(ZEICHNEN_SANITIZE)
  target_compile_options(zeichnen_sanitizers INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                       -fno-omit-frame-pointer)
  target_link_options(zeichnen_sanitizers INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

add_library(zeichnen_checks INTERFACE)
if(ZEICHNEN_CHECKS)
  # The build type puts -DNDEBUG among the flags, and a -UNDEBUG would win only
  # where it comes after it. A file given with -include is read after every
  # -D and -U of the command line, wherever it stands, so its #undef wins.
  target_compile_options(zeichnen_checks INTERFACE "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/ZeichnenChecks.h")
  target_compile_definitions(zeichnen_checks INTERFACE _GLIBCXX_ASSERTIONS)
endif()

add_library(zeichnen_build_flags INTERFACE)
target_link_libraries(zeichnen_build_flags INTERFACE zeichnen_warnings zeichnen_sanitizers zeichnen_checks)

if(ZEICHNEN_WINDOWS)
  add_library(zeichnen_win32_api INTERFACE)
  # Windows 10's API (per-monitor dpi), Unicode throughout.
  target_compile_definitions(zeichnen_win32_api INTERFACE UNICODE _UNICODE WINVER=0x0A00 _WIN32_WINNT=0x0A00)
endif()

# Whether the target compiles a C or C++ file of the source tree (not only
# files generated in the build folder, as Qt's resource objects do).
function(zeichnen_compiles_own_sources target result)
  set(${result} OFF PARENT_SCOPE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(c|cc|cpp|cxx)$" OR source MATCHES "^\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${dir} NORMALIZE)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${source} NORMALIZE in_tree)
    cmake_path(IS_PREFIX PROJECT_BINARY_DIR ${source} NORMALIZE generated)
    if(in_tree AND NOT generated)
      set(${result} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# zeichnen_check_build_flags(<source folder>)
# Every target that compiles sources of the folder and those below it must
# link zeichnen_build_flags, or zeichnen_warnings alone (a module loaded into
# another program); configuring stops at the first that links neither, so that
# a new target cannot quietly miss the sanitizers or -Werror.
function(zeichnen_check_build_flags dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    zeichnen_compiles_own_sources(${target} own)
    if(NOT own)
      continue()
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    if(NOT zeichnen_build_flags IN_LIST links AND NOT zeichnen_warnings IN_LIST links)
      file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
      message(FATAL_ERROR "${where}: target ${target} links neither zeichnen_build_flags nor zeichnen_warnings "
                          "(cmake/ZeichnenBuildFlags.cmake)")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    # Not GoogleTest's own folder, built from Debian's sources.
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${subdir} NORMALIZE inside)
    if(inside)
      zeichnen_check_build_flags(${subdir})
    endif()
  endforeach()
endfunction()
