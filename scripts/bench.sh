#!/usr/bin/env bash
# Installs what is missing, builds Release (preset "bench", build/bench) and
# runs the benchmark, which prints its table; then the browser rows (preset
# "web", build/web): our canvas in WebAssembly against chromium's 2D canvas,
# and the site's first paint against a static page, in headless chromium.
# Arguments go to the benchmark (--smoke, --only start, ...); --only browser
# runs the browser rows alone, another --only none of them.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

only=
args=("$@")
for ((i = 0; i < ${#args[@]}; ++i)); do
  [ "${args[i]}" = --only ] && only=${args[i + 1]:-}
done
smoke=()
for arg in "$@"; do
  [ "$arg" = --smoke ] && smoke=(--smoke)
done
jobs=${BENCH_JOBS:-$(nproc)}

status=0
if [ "$only" != browser ]; then
  bash scripts/setup.sh run bench
  # GoogleTest is not needed: the preset builds the benchmark without the tests.
  bash scripts/configure.sh bench
  cmake --build --preset bench --parallel "$jobs"
  build/bench/bench/zeichnen_bench "$@" || status=$?
fi

if [ -z "$only" ] || [ "$only" = browser ]; then
  bash scripts/setup.sh web
  bash scripts/configure.sh web
  cmake --build --preset web --parallel "$jobs" --target site canvas_page static_page web_test_modules
  node bench/web/browser_bench.js "${smoke[@]}" --modules build/web/tests/web/npm/node_modules \
    --server scripts/serve_site.py --page build/web/bench/web/page --site build/web/site \
    --static build/web/bench/web/static-page --workdir build/web/bench/web/browser || status=$?
fi
exit "$status"
