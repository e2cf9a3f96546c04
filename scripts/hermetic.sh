#!/usr/bin/env bash
# The end-to-end tests (ctest -L e2e: X11, Wayland, XWayland, Orca, wine and
# its installer; the site in chromium and firefox-esr, headless and with
# Orca) once more, as on a fresh machine: in a mount
# namespace of their own, with an empty /tmp (so no /tmp/.X11-unix), an
# empty HOME and an empty temporary folder of the tests (build/<preset>/tmp),
# so that nothing an earlier run left there can help them. It reuses the
# builds scripts/test.sh made and builds nothing.
# usage: hermetic.sh [preset...]   (default: ci, windows and web with
#                                   CI=true, else default, windows and web)
# Runs as root, or in a user namespace of its own (unshare --map-root-user).
# Before the tests it checks that a file it leaves in the machine's /tmp and
# HOME cannot be seen inside, and fails if it can.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

fail() {
  echo "hermetic.sh: $*" >&2
  exit 1
}

# In the namespace: hide what earlier runs left, check it is hidden, run the tests.
inside() {  # machine's-mount-namespace planted-in-tmp planted-in-home preset...
  local planted_tmp=$2 planted_home=$3 preset stray empty=(/tmp)
  # Never over the machine's own /tmp.
  [ "$(readlink /proc/self/ns/mnt)" != "$1" ] || fail "not in a mount namespace of its own"
  shift 3
  mount -t tmpfs -o mode=1777 tmpfs /tmp
  for preset in "$@"; do
    mkdir -p "build/$preset/tmp"
    mount -t tmpfs tmpfs "build/$preset/tmp"
    empty+=("build/$preset/tmp")
  done
  HOME=$(mktemp -d /tmp/home.XXXXXX)
  export HOME
  # Folders named in the environment would lead back to the machine's.
  unset TMPDIR XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_RUNTIME_DIR

  [ ! -e "$planted_tmp" ] || fail "$planted_tmp, left in the machine's /tmp, is seen inside"
  [ ! -e "$HOME/${planted_home##*/}" ] || fail "${planted_home##*/}, left in the machine's HOME, is seen in HOME inside"
  stray=$(find "${empty[@]}" -mindepth 1 -not -path "$HOME" | head -n 5)
  [ -z "$stray" ] || fail "the folders meant to be empty hold: $stray"
  echo "hermetic.sh: /tmp, HOME ($HOME) and build/<preset>/tmp are empty; nothing of the machine's /tmp and HOME is seen"

  # The builds side by side, since their tests mostly wait; each one's
  # output whole once it has ended, in the order given.
  local given=("$@") logs=() pids=() failed=() i
  for preset in "${given[@]}"; do
    logs+=("$(mktemp /tmp/ctest-"$preset".XXXXXX)")
    ctest --preset "$preset" -L e2e --parallel "$(nproc)" >"${logs[-1]}" 2>&1 &
    pids+=($!)
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed+=("build/${given[$i]}")
    cat "${logs[$i]}"
  done
  [ ${#failed[@]} = 0 ] || fail "tests failed in ${failed[*]}"
}

if [ "${1:-}" = --inside ]; then
  shift
  inside "$@"
  exit
fi

source scripts/timescale.sh
use_time_scale hermetic.sh

if [ $# -gt 0 ]; then
  presets=("$@")
elif [ "${CI:-}" = true ]; then
  presets=(ci windows web)
else
  presets=(default windows web)
fi
for preset in "${presets[@]}"; do
  [ -f "build/$preset/CTestTestfile.cmake" ] || fail "build/$preset is not built: run bash scripts/test.sh first"
done

# What an earlier run might have left: the check inside must not find it.
planted_tmp=$(mktemp /tmp/zeichnen-hermetic.XXXXXX)
planted_home=$(mktemp "$HOME/.zeichnen-hermetic.XXXXXX")
trap 'rm -f "$planted_tmp" "$planted_home"' EXIT
echo "left by an earlier run" | tee "$planted_tmp" >"$planted_home"
unshare=(unshare --mount)
[ "$(id -u)" = 0 ] || unshare+=(--map-root-user)
rc=0
"${unshare[@]}" bash "$here/scripts/hermetic.sh" --inside "$(readlink /proc/self/ns/mnt)" "$planted_tmp" "$planted_home" "${presets[@]}" || rc=$?
exit $rc
