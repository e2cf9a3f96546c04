#!/usr/bin/env bash
# Installs what is missing, builds the Linux, Windows and browser builds and
# makes the README's pictures, docs/images/*.png, from the real program: the
# end-to-end tests that take them anyway, each after its four figures.
#   linux.png    e2e.wayland: the Qt program under weston, Qt's decoration
#   windows.png  windows.e2e.96: zeichnen.exe under wine, openbox's frame
#   browser.png  web.e2e.chromium.1: the site in headless chromium
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
source scripts/timescale.sh
use_time_scale screenshots.sh

bash scripts/setup.sh run test e2e wayland windows web
jobs=$(nproc)
replay=$here/build/default/tools/raster-replay/raster-replay

# preset test picture name: builds the preset, runs the one test, keeps its picture.
shoot() {
  local preset=$1 test=$2 picture=$3 name=$4
  shift 4
  bash scripts/configure.sh "$preset" "$@"
  cmake --build --preset "$preset" --parallel "$jobs"
  rm -f "$picture"
  ctest --preset "$preset" -R "^${test//./\\.}\$"
  [ -f "$picture" ] || { echo "screenshots.sh: $test passed but left no $picture" >&2; exit 1; }
  cp "$picture" "docs/images/$name.png"
  echo "screenshots.sh: docs/images/$name.png from $test"
}

mkdir -p docs/images
shoot default e2e.wayland build/default/tests/e2e/wayland/window.png linux
shoot windows windows.e2e.96 build/windows/tests/wine/e2e96/window.png windows -DZEICHNEN_HOST_REPLAY="$replay"
shoot web web.e2e.chromium.1 build/web/tests/web/e2e-chromium-1/four-figures.png browser -DZEICHNEN_HOST_REPLAY="$replay"
