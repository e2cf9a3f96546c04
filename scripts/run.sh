#!/usr/bin/env bash
# Installs what is missing, builds the program (preset "release") and starts it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/setup.sh run
bash scripts/configure.sh release
cmake --build --preset release --parallel "$(nproc)"
exec build/release/src/zeichnen
