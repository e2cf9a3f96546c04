#!/usr/bin/python3
"""The canvas of another build (Windows, the browser's WebAssembly) draws what
the Linux build's draws: the operations of the reference cases (every figure
scene among them) replayed by both builds' raster-replay, picture by picture.

usage: same_surface.py --linux CMD (--windows CMD | --web CMD) CASES.txt...
"""

import argparse
import sys

from zeichnen_test.images import replay_pictures
from zeichnen_test.waits import Failure


def script(paths):
    """The cases' operations with a P after each case; the case names in order."""
    lines, names = [], []
    for path in paths:
        skipping = False
        for line in open(path, encoding="utf-8"):
            line = line.strip()
            if line.startswith("case "):
                names.append(f"{path.rsplit('/', 1)[-1]}: {line[5:]}")
            elif line == "expect":
                lines.append("P")
                skipping = True
            elif line == "end":
                skipping = False
            elif line and not line.startswith("#") and not skipping:
                lines.append(line)
    return "\n".join(lines) + "\n", names


def pictures(command, text):
    try:
        return replay_pictures(command, text, timeout=600)
    except Failure as e:
        sys.exit(str(e))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--linux", required=True)
    other = p.add_mutually_exclusive_group(required=True)
    other.add_argument("--windows")
    other.add_argument("--web")
    p.add_argument("cases", nargs="+")
    args = p.parse_args()
    build, command = ("Windows", args.windows) if args.windows else ("web", args.web)
    text, names = script(args.cases)
    linux = pictures(args.linux, text)
    theirs = pictures(command, text)
    if len(linux) != len(names) or len(theirs) != len(names):
        sys.exit(f"{len(names)} cases, but {len(linux)} Linux and {len(theirs)} {build} pictures")
    differ = [name for name, a, b in zip(names, linux, theirs) if a != b]
    for name in differ[:10]:
        print("differs:", name, file=sys.stderr)
    if differ:
        sys.exit(f"{len(differ)} of {len(names)} pictures differ between the builds")
    print(f"{len(names)} pictures, the same in both builds")


if __name__ == "__main__":
    main()
