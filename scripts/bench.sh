#!/usr/bin/env bash
# Installs what is missing, builds Release (preset "bench", build/bench) and
# runs the benchmark, which prints its table. Arguments go to the benchmark
# (--smoke, --only start, ...).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

bash scripts/setup.sh run bench

# GoogleTest is not needed: the preset builds the benchmark without the tests.
bash scripts/configure.sh bench
cmake --build --preset bench --parallel "${BENCH_JOBS:-$(nproc)}"
build/bench/bench/zeichnen_bench "$@"
