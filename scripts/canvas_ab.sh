#!/usr/bin/env bash
# Sets an earlier commit's canvas rows beside today's: builds the benchmark
# (preset "bench") of <commit> in a temporary worktree under build/ and of
# this tree in build/bench, then runs `zeichnen_bench --only canvas` of the
# two in turns, each pinned to one core, and prints each row's min-max and
# median of the runs side by side, with the load average before and after.
# usage: canvas_ab.sh <commit> [runs (3)] [core (the last one)]
# Today's side is the working tree as it is, committed or not.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

[ $# -ge 1 ] || { echo "usage: $0 <commit> [runs] [core]" >&2; exit 2; }
base=$(git rev-parse --short "$1^{commit}")
runs=${2:-3}
core=${3:-$(($(nproc) - 1))}
jobs=${BENCH_JOBS:-4}

worktree=build/ab-$base
cleanup() { git worktree remove --force "$worktree" 2>/dev/null || true; }
trap cleanup EXIT
cleanup
git worktree add --detach "$worktree" "$base" >/dev/null

build() {  # folder of a checkout
  (cd "$1" && bash scripts/configure.sh bench && cmake --build --preset bench --parallel "$jobs" --target zeichnen_bench >/dev/null)
}
# Named before the build: the tree may change while the runs go on.
today="$(git rev-parse --short HEAD)$(git diff --quiet HEAD || echo ' with changes')"
echo "building $base in $worktree and this tree in build/bench" >&2
build "$worktree"
build .

out=$(mktemp -d)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= runs; ++r)); do
  for side in base today; do
    bench=build/bench/bench/zeichnen_bench
    [ "$side" = base ] && bench=$worktree/build/bench/bench/zeichnen_bench
    # The Qt peers draw offscreen: no display needed.
    QT_QPA_PLATFORM=offscreen taskset -c "$core" "$bench" --only canvas >"$out/$side.$r" 2>/dev/null
  done
done
echo "load after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "runs: $runs each, in turns, pinned to core $core; base $base, today $today"

python3 - "$out" "$runs" <<'EOF'
import re, statistics, sys
out, runs = sys.argv[1], int(sys.argv[2])

def rows(path):
    got = {}
    for line in open(path):
        cells = re.split(r"\s{2,}", line.strip())
        if len(cells) >= 4 and cells[1].endswith(" ms"):
            got[cells[0]] = (float(cells[1].split()[0]), float(cells[3]))
    return got

sides = {s: [rows(f"{out}/{s}.{r}") for r in range(1, runs + 1)] for s in ("base", "today")}
names = list(sides["base"][0]) + [n for n in sides["today"][0] if n not in sides["base"][0]]

# min-max and, in brackets, the median: ranges that overlap are told apart by it.
def span(side, name, k, digits):
    values = [run[name][k] for run in sides[side] if name in run]
    if not values:
        return "-"
    return f"{min(values):.{digits}f}-{max(values):.{digits}f} ({statistics.median(values):.{digits}f})"

print(f"{'row':36} {'base ms':>23} {'today ms':>23} {'base ratio':>21} {'today ratio':>21}")
for name in names:
    print(f"{name:36} {span('base', name, 0, 3):>23} {span('today', name, 0, 3):>23} "
          f"{span('base', name, 1, 3):>21} {span('today', name, 1, 3):>21}")
EOF
rm -r "$out"
