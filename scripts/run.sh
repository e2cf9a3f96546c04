#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/setup.sh run
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEICHNEN_TESTS=OFF >/dev/null
cmake --build build/release --parallel "$(nproc)" --target zeichnen
exec build/release/src/zeichnen
