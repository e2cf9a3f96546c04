# Sourced by the scripts and the test helpers in shell: every bounded wait is
# multiplied by ZEICHNEN_TIME_SCALE, by the rule of every language's helpers
# (tests/support/time_scale_cases.tsv).

# time_scale_factor TEXT: the factor TEXT gives, or an error naming it.
time_scale_factor() {
  local text=$1
  if [ -z "$text" ]; then
    echo 1
    return 0
  fi
  # The pattern alone: awk's numbers would also take blanks and signs.
  if [[ $text =~ ^([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$ ]] &&
    awk -v t="$text" 'BEGIN { v = t + 0; exit !(v > 0 && sprintf("%g", v) !~ /inf|nan/) }'; then
    awk -v t="$text" 'BEGIN { printf "%.15g\n", t + 0 }'
    return 0
  fi
  echo "ZEICHNEN_TIME_SCALE='$text' is no positive number" >&2
  return 2
}

# scaled SECONDS: the limit for this machine, in seconds (a decimal).
scaled() {
  local f
  f=$(time_scale_factor "${ZEICHNEN_TIME_SCALE:-}") || return 2
  awk -v s="$1" -v f="$f" 'BEGIN { printf "%.2f\n", s * f }'
}

# scaled_int SECONDS: the same, rounded up to whole seconds (at least 1),
# for options that take no fraction.
scaled_int() {
  local t
  t=$(scaled "$1") || return 2
  awk -v t="$t" 'BEGIN { i = int(t); if (i < t) i++; if (i < 1) i = 1; print i }'
}

# wait_until SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it
# succeeds; after the scaled SECONDS says what it waited for and fails.
wait_until() {
  local limit what end
  limit=$(scaled "$1") || return 2
  what=$2
  shift 2
  end=$(awk -v l="$limit" -v n="$(date +%s.%N)" 'BEGIN { printf "%.3f", n + l }')
  until "$@"; do
    if awk -v e="$end" -v n="$(date +%s.%N)" 'BEGIN { exit !(n > e) }'; then
      echo "timed out after $limit s waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

# machine_time_scale: the factor for this machine now, from the cores this
# process may use and the load average. The limits are set for 8 cores to
# ourselves; the run-queue's other tasks share the cores with us, so the
# cores we get are about nproc * total / (total + load), "total" being all
# online cores (the load counts all of them, nproc only those we may use,
# e.g. under taskset). The factor is 8 / those cores, never below 1: 1 on 8
# or more idle cores, 4 on two idle cores, 8 on two cores with every core
# busy elsewhere.
machine_time_scale() {
  local cores total load
  cores=$(nproc)
  total=$(getconf _NPROCESSORS_ONLN)
  load=$(cut -d' ' -f1 /proc/loadavg)
  awk -v c="$cores" -v t="$total" -v l="$load" 'BEGIN {
    got = c * t / (t + l); f = 8 / got; if (f < 1) f = 1; printf "%.1f\n", f }'
}

# use_time_scale WHO: exports ZEICHNEN_TIME_SCALE, the caller's or, when
# unset, this machine's now, and says which.
use_time_scale() {
  local why="set by the caller"
  if [ -z "${ZEICHNEN_TIME_SCALE:-}" ]; then
    ZEICHNEN_TIME_SCALE=$(machine_time_scale)
    why="$(nproc) cores, load average $(cut -d' ' -f1 /proc/loadavg)"
  fi
  export ZEICHNEN_TIME_SCALE
  echo "$1: time scale $ZEICHNEN_TIME_SCALE ($why)"
}
