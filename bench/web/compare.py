#!/usr/bin/python3
"""Our canvas in WebAssembly (under node) against the native build, on the
benchmark's shapes: both builds' canvas-times run in turns, row by row, so
that the machine's drift hits both alike; each row's median of the runs'
medians compared. The black pixels after one pass must be the
same in both, or the row says so.

usage: compare.py --native PATH --web PATH.js [--runs N]
"""

import argparse
import os
import statistics
import subprocess
import sys

GOAL = 1.5
NODE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "node-run.sh")


def run(command):
    return subprocess.run(command, capture_output=True, text=True, check=True, timeout=600).stdout


def row(command, number):
    name, ms, black = run(command + [str(number)]).strip().split("\t")
    return name, float(ms), int(black)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--native", required=True)
    p.add_argument("--web", required=True)
    p.add_argument("--runs", type=int, default=3)
    args = p.parse_args()
    names = run([args.native, "--list"]).splitlines()
    native = [{} for _ in range(args.runs)]
    web = [{} for _ in range(args.runs)]
    for r in range(args.runs):
        for number, name in enumerate(names):
            for results, command in ((native, [args.native]), (web, [NODE_RUN, args.web])):
                got, ms, black = row(command, number)
                if got != name:
                    sys.exit(f"row {number} is {got!r} in {command[-1]}, not {name!r}")
                results[r][name] = (ms, black)
    print(f"{'row':52} {'native':>10} {'wasm':>10} {'ratio':>7}  goal     met")
    met = 0
    for name in names:
        n = statistics.median(r[name][0] for r in native)
        w = statistics.median(r[name][0] for r in web)
        same = {r[name][1] for r in native} == {r[name][1] for r in web}
        ok = same and w / n <= GOAL
        met += ok
        note = "" if same else "  (the builds drew different pixels)"
        print(f"{name:52} {n:8.3f}ms {w:8.3f}ms {w / n:7.3f}  <= {GOAL:.2f}  {'yes' if ok else 'no'}{note}")
    print(f"\n{met} of {len(names)} goals met")
    return 0 if met == len(names) else 1


if __name__ == "__main__":
    sys.exit(main())
