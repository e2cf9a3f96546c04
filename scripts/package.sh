#!/usr/bin/env bash
# Builds the Debian package zeichnen_<version>_amd64.deb: installs what is
# missing, builds Release with Debian's hardening flags and runs CPack.
# usage: package.sh [BUILD-DIR]   (default: build/package; the package lands there)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
bash scripts/setup.sh run package
dir=${1:-build/package}

# The flags a Debian package is built with (all hardening, optimisation), as
# dpkg-buildflags gives them; CPPFLAGS go with the compiler flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEICHNEN_TESTS=OFF >/dev/null
cmake --build "$dir" --parallel "${ZEICHNEN_JOBS:-$(nproc)}"
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/zeichnen_*_amd64.deb
