#!/usr/bin/env bash
# Configures one preset of CMakePresets.json in build/<preset>.
# usage: configure.sh <preset> [cmake options...]
# cmake's output is kept in build/<preset>/configure.log and shown when the
# configure fails. When CXX names another compiler than the one the folder
# was configured with, the folder is configured afresh: CMake itself would
# keep the cached one.
set -euo pipefail
preset=$1; shift
dir=build/$preset
mkdir -p "$dir"

fresh=()
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$dir/CMakeCache.txt" 2>/dev/null || true)
# The fuzz build names its compiler itself, the web build takes emscripten's.
if [ -n "${CXX:-}" ] && [ -n "$cached" ] && [ "$preset" != fuzz ] && [ "$preset" != web ]; then
  read -r wanted _ <<<"$CXX"
  wanted=$(command -v "$wanted" || true)
  if [ -n "$wanted" ] && [ "$(realpath "$wanted")" != "$(realpath "$cached")" ]; then
    echo "configure.sh: $dir was configured with $cached; CXX is $CXX: configuring afresh"
    fresh=(--fresh)
  fi
fi

if ! cmake --preset "$preset" "${fresh[@]}" "$@" >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  echo "configure.sh: configuring preset $preset failed (log: $dir/configure.log)" >&2
  exit 1
fi
