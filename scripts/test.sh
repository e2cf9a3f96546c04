#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# With CI=true it builds three times: with warnings as errors; with
# AddressSanitizer and UndefinedBehaviorSanitizer (all tests again); and the
# libFuzzer targets with clang, each run for a fixed number of inputs.
# Always, last: the Windows build (build/windows), its tests under wine.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

sets=(run test e2e windows)
[ "${CI:-}" = "true" ] && sets+=(fuzz)
bash scripts/setup.sh "${sets[@]}"

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_build() {  # name, cmake options...
  local dir="build/$1"; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" --parallel "$jobs"
  (cd "$dir" && ctest --output-on-failure --parallel "$jobs" --timeout 600)
}

# The Windows program, cross-built and tested under wine.
run_windows() {
  run_build windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release "$@"
}

if [ "${CI:-}" = "true" ]; then
  run_build ci -DZEICHNEN_WERROR=ON
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    run_build asan -DZEICHNEN_SANITIZE=ON -DZEICHNEN_WERROR=ON
  # The fuzz targets, for a fixed number of inputs each.
  CXX=clang++ run_build fuzz -DZEICHNEN_FUZZ=ON -DZEICHNEN_TESTS=OFF -DZEICHNEN_WERROR=ON
else
  run_build test
fi
run_windows
