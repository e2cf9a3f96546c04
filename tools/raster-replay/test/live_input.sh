#!/usr/bin/env bash
# A line is replayed as soon as it has come: the first P's picture is out
# while the input is still open, as from a terminal.
# usage: live_input.sh <raster-replay>
set -eu
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/in"
"$tool" <"$dir/in" >"$dir/out" &
pid=$!
exec 3>"$dir/in"
printf 'S 1 1\nP\n' >&3
# At most 10 s, scaled by the tests' one rule, in steps of a tenth.
source "$(dirname "$0")/../../../scripts/timescale.sh"
steps=$(scaled_int 10)0
until grep -q '^#END' "$dir/out"; do
  steps=$((steps - 1))
  if [ "$steps" -le 0 ]; then
    echo "live_input.sh: no picture while the input is open" >&2
    exec 3>&-
    wait "$pid" || true
    exit 1
  fi
  sleep 0.1
done
printf 'P\n' >&3
exec 3>&-
wait "$pid"
pictures=$(grep -c '^#END' "$dir/out")
if [ "$pictures" != 2 ]; then
  echo "live_input.sh: $pictures pictures, expected 2" >&2
  exit 1
fi
