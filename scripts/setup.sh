#!/usr/bin/env bash
# Installs the Debian packages that a build needs and that are missing.
# usage: setup.sh [run|test|e2e|screenreader|wayland|package|fuzz|tidy|bench|windows|web ...]   (default: run)
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev qt6-qpa-plugins fonts-dejavu-core fonts-liberation2)
for set in "${@:-run}"; do
  case "$set" in
    run) ;;
    test) packages+=(libgtest-dev) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    tidy) packages+=(clang-tidy) ;;
    bench) packages+=(xvfb g++-mingw-w64-x86-64 wine wine64 libx11-dev libxdamage-dev) ;;
    e2e) packages+=(xvfb xdotool wmctrl imagemagick x11-utils openbox dbus-daemon at-spi2-core python3 python3-pyatspi desktop-file-utils) ;;
    # Orca speaks through speech-dispatcher, whose dummy module needs no voice.
    screenreader) packages+=(orca speech-dispatcher) ;;
    # A headless Wayland compositor with XWayland, Qt's Wayland platform, and
    # the weston headers for the test's input module.
    wayland) packages+=(weston qt6-wayland xwayland libweston-10-dev libwayland-dev pkgconf gcc) ;;
    package) packages+=(dpkg-dev file lintian appstream desktop-file-utils gzip) ;;
    # The cross build for Windows and what its tests run it with.
    windows) packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest nsis wine wine64 xvfb openbox
                        xdotool wmctrl imagemagick x11-utils python3 python3-gi) ;;
    # The browser build: emscripten, node for its tests, npm for puppeteer-core
    # and the two browsers that drives. A node from elsewhere (NodeSource)
    # brings its own npm, which Debian's would conflict with.
    web) packages+=(emscripten nodejs chromium firefox-esr python3)
         command -v npm >/dev/null || packages+=(npm) ;;
    *) echo "setup.sh: unknown package set '$set'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
