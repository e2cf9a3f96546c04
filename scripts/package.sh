#!/usr/bin/env bash
# Builds the Debian package zeichnen_<version>_amd64.deb: installs what is
# missing, builds Release with Debian's hardening flags and runs CPack.
# usage: package.sh [BUILD-DIR]   (default: build/package; the package lands there)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh run package
dir=${1:-build/package}

# The "release" preset, with the flags a Debian package is built with (all
# hardening, optimisation) as dpkg-buildflags gives them; CPPFLAGS go with
# the compiler flags. A failing configure shows its log.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
mkdir -p "$dir"
if ! CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
     LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
     cmake --preset release -B "$dir" >"$dir/configure.log" 2>&1; then
  cat "$dir/configure.log" >&2
  echo "package.sh: configuring failed (log: $dir/configure.log)" >&2
  exit 1
fi
cmake --build "$dir" --parallel "${ZEICHNEN_JOBS:-$(nproc)}"
(cd "$dir" && cpack -G DEB >cpack.log) || { cat "$dir/cpack.log" >&2; exit 1; }
ls "$dir"/zeichnen_*_amd64.deb
