#!/usr/bin/env bash
# Installs what is missing, cross-builds the Windows program and its
# installer with mingw-w64: build/windows/src/zeichnen.exe and
# build/windows/Zeichnen-Setup.exe. Tests: ctest --preset windows.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/setup.sh windows
bash scripts/configure.sh windows
cmake --build --preset windows --parallel "$(nproc)"
ls -l build/windows/src/zeichnen.exe build/windows/Zeichnen-Setup.exe
