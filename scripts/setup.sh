#!/usr/bin/env bash
# Installs the Debian packages that a build needs and that are missing.
# usage: setup.sh [run|test|e2e|screenreader|wayland|package|fuzz|tidy|bench|windows|web ...]   (default: run)
set -euo pipefail

packages=(cmake ninja-build g++ qt6-base-dev libfontconfig-dev qt6-qpa-plugins fonts-dejavu-core fonts-liberation2)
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
    # The cross build for Windows and what its tests run it with; under wine
    # the controls' captions are in the URW fonts' narrow sans.
    windows) packages+=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 googletest nsis wine wine64 xvfb openbox
                        xdotool wmctrl imagemagick x11-utils python3 python3-gi fonts-urw-base35) ;;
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

source "$(dirname "$0")/timescale.sh"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
# Another installation may hold the package manager's locks. apt-get waits
# for dpkg's lock itself (DPkg::Lock::Timeout), not for the lists' lock of
# "update": that one is waited for here, and either wait is reported.
lock_wait=$(scaled_int 600)
apt=("${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait")
lock_holders() {
  "${sudo[@]}" lslocks -n -o PID,COMMAND,PATH 2>/dev/null |
    awk '$3 ~ "^/var/lib/(dpkg/lock|apt/lists/lock)" { print $2 " (" $1 ")" }' | sort -u | paste -sd, -
}
lists_free() { [ -z "$("${sudo[@]}" lslocks -n -o PATH 2>/dev/null | grep -x /var/lib/apt/lists/lock)" ]; }
apt_step() {  # apt-get arguments
  local holders started=$SECONDS
  holders=$(lock_holders)
  if [ -n "$holders" ]; then
    echo "setup.sh: the package manager's lock is held by $holders; waiting for it (at most $lock_wait s)"
    if [ "$1" = update ]; then
      wait_until 600 "the package lists' lock held by $holders" lists_free || return 1
    fi
  fi
  "${apt[@]}" "$@" || return 1
  [ -z "$holders" ] || echo "setup.sh: apt-get $1 done after waiting for the lock, $((SECONDS - started)) s"
}
apt_step update -qq
apt_step install -y -qq --no-install-recommends "${missing[@]}"
