#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program and its
# installer with mingw-w64: build/windows/src/zeichnen.exe and
# build/windows/Zeichnen-Setup.exe. Tests: cd build/windows && ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/setup.sh windows
cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/windows --parallel "$(nproc)"
ls -l build/windows/src/zeichnen.exe build/windows/Zeichnen-Setup.exe
