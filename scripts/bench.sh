#!/usr/bin/env bash
# Installs what is missing, builds Release (preset "bench", build/bench) and
# runs the benchmark, which prints its table; then the browser rows (preset
# "web", build/web): our canvas in WebAssembly against chromium's 2D canvas,
# and the site's first paint against a static page, in headless chromium.
# Arguments go to the benchmark (--smoke, --only start, ...); --only browser
# runs the browser rows alone, another --only none of them.
# A run of every row writes its tables into docs/performance.md (the blocks
# "bench", "bench-browser" and "bench-wasm", the last from bench/web/compare.py),
# --only browser the browser one; a smoke run or a run of some rows writes
# nothing, nor does a part that failed.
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

doc=docs/performance.md
# Whether this run's tables go into the docs, and what they were measured on.
writes=
[ ${#smoke[@]} -eq 0 ] && { [ -z "$only" ] || [ "$only" = browser ]; } && writes=1
# With its subject, which still finds the commit once a rebase has renamed it.
commit=$(git log -1 --format='%h ("%s")' 2>/dev/null || echo unknown)
# The docs themselves change with every run; other changes make the commit a lie.
if [ -n "$(git status --porcelain --untracked-files=no -- . ":!$doc" 2>/dev/null)" ]; then
  commit="$commit with uncommitted changes"
fi
load() { cut -d' ' -f1 /proc/loadavg; }

# block name output-file load-at-its-start: the block's heading, then the
# output as it was printed.
write_block() {
  local versions
  versions="g++ $(g++ -dumpfullversion), Qt $(dpkg-query -W -f '${Version}' libqt6core6 2>/dev/null || echo '?')"
  versions+=", $(wine --version 2>/dev/null || echo 'no wine'), $(chromium --version 2>/dev/null || echo 'no chromium')"
  local end shared=
  end=$(load)
  # The benchmark itself keeps a core or two busy.
  awk -v a="$3" -v b="$end" 'BEGIN { exit !(a > 2 || b > 2) }' &&
    shared=" Other work ran on the machine meanwhile: the times are slower, and the ratios less steady, than on a quiet one."
  {
    echo "Written by \`bash scripts/bench.sh\` on $(date -u '+%Y-%m-%d %H:%M UTC') at commit $commit."
    echo "$(nproc) cores, load average $3 at the start and $end at the end.$shared"
    echo "$versions."
    echo
    echo '```'
    cat "$2"
    echo '```'
  } | /usr/bin/python3 -B scripts/doc_block.py "$doc" "$1"
}

status=0
if [ "$only" != browser ]; then
  bash scripts/setup.sh run bench
  # GoogleTest is not needed: the preset builds the benchmark without the tests.
  bash scripts/configure.sh bench
  cmake --build --preset bench --parallel "$jobs"
  started=$(load)
  set +e
  build/bench/bench/zeichnen_bench "$@" | tee build/bench/bench-table.txt
  native=${PIPESTATUS[0]}
  set -e
  if [ "$native" -eq 0 ] && [ -n "$writes" ]; then
    write_block bench build/bench/bench-table.txt "$started"
  fi
  [ "$native" -eq 0 ] || status=$native
fi

if [ -z "$only" ] || [ "$only" = browser ]; then
  bash scripts/setup.sh web
  bash scripts/configure.sh web
  cmake --build --preset web --parallel "$jobs" --target site canvas_page static_page web_test_modules
  started=$(load)
  set +e
  node bench/web/browser_bench.js "${smoke[@]}" --modules build/web/tests/web/npm/node_modules \
    --server scripts/serve_site.py --page build/web/bench/web/page --site build/web/site \
    --static build/web/bench/web/static-page --workdir build/web/bench/web/browser | tee build/web/bench-browser-table.txt
  browser=${PIPESTATUS[0]}
  set -e
  if [ "$browser" -eq 0 ] && [ -n "$writes" ]; then
    write_block bench-browser build/web/bench-browser-table.txt "$started"
  fi
  [ "$browser" -eq 0 ] || status=$browser
fi
# Our canvas in WebAssembly under node against the native build, row by row
# in turns (bench/web/compare.py); in a full run only. It exits 1 when a
# goal is not met, so its table is written once it is printed in full.
if [ -z "$only" ] && [ ${#smoke[@]} -eq 0 ]; then
  cmake --build --preset bench --parallel "$jobs" --target canvas-times
  cmake --build --preset web --parallel "$jobs" --target canvas-times
  started=$(load)
  set +e
  /usr/bin/python3 -B bench/web/compare.py --native build/bench/bench/web/canvas-times \
    --web build/web/bench/web/canvas-times.js --runs 5 | tee build/web/bench-wasm-table.txt
  wasm=${PIPESTATUS[0]}
  set -e
  if grep -q 'goals met$' build/web/bench-wasm-table.txt; then
    [ -z "$writes" ] || write_block bench-wasm build/web/bench-wasm-table.txt "$started"
  else
    status=$wasm
  fi
fi
[ -n "$writes" ] || echo "bench.sh: a smoke run or a run of some rows: $doc is left as it was"
exit "$status"
