cmake_minimum_required(VERSION 3.25)
# Checks that PROGRAM imports only DLLs that every Windows has, so that the
# one file runs on a bare system: nothing of the compiler's runtime (libstdc++,
# libgcc, winpthread), nothing else from the build machine; and none that
# the program loads itself when it needs them.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${dump}")
if(NOT lines)
  message(FATAL_ERROR "no imports found in ${PROGRAM}")
endif()
set(system kernel32.dll user32.dll gdi32.dll comctl32.dll msvcrt.dll advapi32.dll)
# System DLLs too, but loaded only when a screen reader first asks for the
# picture: imported, COM alone would cost every start tens of milliseconds
# under wine.
set(later oleacc.dll ole32.dll oleaut32.dll)
set(foreign "")
set(early "")
foreach(line IN LISTS lines)
  string(REPLACE "DLL Name: " "" dll "${line}")
  string(TOLOWER "${dll}" dll)
  if(dll IN_LIST later)
    list(APPEND early ${dll})
  elseif(NOT dll IN_LIST system AND NOT dll MATCHES "^api-ms-win-")
    list(APPEND foreign ${dll})
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "${PROGRAM} imports DLLs that are not the system's: ${foreign}")
endif()
if(early)
  message(FATAL_ERROR "${PROGRAM} imports DLLs that it should load only when first needed: ${early}")
endif()
message(STATUS "imports: ${lines}")
