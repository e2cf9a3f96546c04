#!/usr/bin/env bash
# Installs what is missing, builds Release and runs the benchmark, which
# prints its table. Arguments go to the benchmark (--smoke, --only start, ...);
# BENCH_BUILD_DIR chooses the build directory (default build/bench).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/setup.sh run bench

dir=${BENCH_BUILD_DIR:-build/bench}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEICHNEN_TESTS=OFF -DZEICHNEN_BENCH=ON >/dev/null
cmake --build "$dir" --parallel "${BENCH_JOBS:-$(nproc)}" --target zeichnen_bench
"$dir/bench/zeichnen_bench" "$@"
