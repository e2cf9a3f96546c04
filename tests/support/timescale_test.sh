#!/usr/bin/env bash
# ZEICHNEN_TIME_SCALE read by the shell helpers' rule (scripts/timescale.sh),
# over the table that the tests of every language read.
# usage: timescale_test.sh TABLE
set -uo pipefail
source "$(dirname "$0")/../../scripts/timescale.sh"

failed=0 rows=0
while IFS= read -r line; do
  [[ $line == \#* ]] && continue
  # Split by hand: read would drop a leading tab, the empty value's.
  value=${line%%$'\t'*}
  factor=${line#*$'\t'}
  factor=${factor%%$'\t'*}
  rows=$((rows + 1))
  name=${value:-(empty)}
  # On success it prints the factor alone, else the error alone.
  got=$(time_scale_factor "$value" 2>&1) && status=0 || status=$?
  if [ "$factor" = error ]; then
    if [ "$status" -eq 0 ] || [[ $got != *"ZEICHNEN_TIME_SCALE='$value'"* ]]; then
      echo "FAIL [$name]: expected an error naming it, got '$got' (status $status)"
      failed=$((failed + 1))
    fi
  elif [ "$status" -ne 0 ] ||
    ! awk -v a="$got" -v b="$factor" 'BEGIN { d = a - b; exit !(d < 1e-12 && d > -1e-12) }'; then
    echo "FAIL [$name]: expected $factor, got '$got' (status $status)"
    failed=$((failed + 1))
  fi
done <"$1"
echo "$rows rows, $failed failed"
[ "$rows" -ge 7 ] && [ "$failed" -eq 0 ]
