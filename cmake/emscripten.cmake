# Cross build for the browser with Debian's emscripten (em++ on clang 14).
# Test programs run under node through cmake/node-run.sh; set before the
# platform file, which would otherwise name node itself.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/node-run.sh)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimiser loads its parser (acorn) from Debian's node
# modules, which node does not search by itself; the link runs it.
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)

# The code throws and catches (EConvertError, bad_alloc): every object and the
# link must agree on C++ exceptions, which emscripten leaves off by default.
# The memory grows with the surface instead of a fixed 16 MiB.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")
