#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, through the presets
# of CMakePresets.json (build/<preset>).
# With CI=true it builds three times: "ci", warnings as errors, followed by
# clang-tidy on its compile commands; "asan", AddressSanitizer and
# UndefinedBehaviorSanitizer with assertions on (all tests again); and
# "fuzz", the libFuzzer targets with clang, each run for a fixed number of
# inputs. Otherwise it builds "default". Then, always, "windows": the
# Windows program cross-built with mingw-w64, its tests under wine; and
# "web": the browser build with emscripten, its tests under node and in
# headless chromium and firefox-esr.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
source scripts/timescale.sh

# Every bounded wait of the tests, and ctest's limit of each test, is
# multiplied by one factor; on a small or loaded machine it grows (see
# machine_time_scale). Measured once, before the builds add their own load.
use_time_scale test.sh

sets=(run test e2e screenreader wayland package windows)
[ "${CI:-}" = "true" ] && sets+=(fuzz tidy)
bash scripts/setup.sh "${sets[@]}"

jobs=$(nproc)

# ctest pads every result line to the longest test name, plus 47 columns:
# names up to 70 keep the lines within 120. A longer name fails the run.
max_name=70

run_preset() {  # preset [cmake options...]
  local preset=$1; shift
  bash scripts/configure.sh "$preset" "$@"
  cmake --build --preset "$preset" --parallel "$jobs"
  local wide
  wide=$(ctest --preset "$preset" -N 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p' | awk -v max=$max_name 'length($0) > max')
  if [ -n "$wide" ]; then
    echo "test.sh: $(wc -l <<<"$wide") test names longer than $max_name characters widen every result line:" >&2
    head -n 5 <<<"$wide" >&2
    return 1
  fi
  ctest --preset "$preset" --parallel "$jobs"
}

if [ "${CI:-}" = "true" ]; then
  run_preset ci
  bash scripts/tidy.sh build/ci
  run_preset asan
  run_preset fuzz
  host=ci
else
  run_preset default
  host=default
fi
# The Windows program, cross-built and tested under wine; what its surface
# must show comes from the Linux build's canvas.
run_preset windows -DZEICHNEN_HOST_REPLAY="$here/build/$host/tools/raster-replay/raster-replay"

# The browser build with emscripten: the plain tests under node, its canvas
# against the Linux build's, and the site in headless chromium and firefox-esr.
bash scripts/setup.sh web
run_preset web -DZEICHNEN_HOST_REPLAY="$here/build/$host/tools/raster-replay/raster-replay"
