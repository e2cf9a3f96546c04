#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) on the sources of the program, its
# tools, tests and benchmark (src/, tools/, tests/, bench/) in the compile
# commands of a build folder, in parallel; fails on any warning.
# usage: tidy.sh [build folder, default build/ci]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
build=${1:-build/ci}

start=$SECONDS
set +e
run-clang-tidy-14 -p "$build" -quiet -j "$(nproc)" "^$here/(src|tools|tests|bench)/" 2>&1 \
  | grep -v -e '^[0-9]* warnings* generated' -e '^Suppressed [0-9]* warnings' -e '^Use -header-filter' \
            -e '^clang-tidy-14 .* -quiet ' -e '^Running clang-tidy for'
status=${PIPESTATUS[0]}
set -e
echo "tidy.sh: clang-tidy took $((SECONDS - start)) s on $(nproc) cores"
exit "$status"
