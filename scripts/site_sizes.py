#!/usr/bin/python3
"""The sizes of the browser build's site, as a block of a Markdown file.

usage: site_sizes.py --site DIR --doc FILE --toolchain TEXT (--write | --check)
       site_sizes.py --site DIR --within [--goal BYTES]
  --write  replaces the block between the markers in FILE with the site's sizes
  --check  fails, naming each figure that differs, when the block is not the one
           --write would write
  --within fails, naming the figure, when the code the page loads is more than
           the goal (300 000 bytes raw unless --goal says otherwise)

The code the page loads is every script and module the site serves: each
file ending in .js or .wasm (the program's zeichnen.wasm and zeichnen.js, the
page's shell.js, the service worker's sw.js).

The sizes are deterministic for a given toolchain, so the block in the docs can
be checked against every build instead of going stale.
"""

import argparse
import gzip
import os
import sys

import doc_block

BLOCK = "sizes"
PROGRAM = ("zeichnen.wasm", "zeichnen.js")
# The code the page loads, at most, raw.
GOAL = 300_000
CODE = (".js", ".wasm")
REGENERATE = "cmake --build --preset web --target site_sizes"


def number(n):
    """Thousands apart by a space, as the docs write them."""
    return f"{n:,}".replace(",", " ")


def gzipped(path):
    with open(path, "rb") as f:
        # No name and mtime 0 in the header: the same bytes give the same size
        # whenever they are compressed.
        return len(gzip.compress(f.read(), compresslevel=9, mtime=0))


def site_files(site):
    files = []
    for root, _, names in os.walk(site):
        for name in names:
            path = os.path.join(root, name)
            files.append((os.path.relpath(path, site), path))
    return sorted(files)


def is_code(name):
    return name.endswith(CODE)


def code_size(site):
    files = [(name, os.path.getsize(path)) for name, path in site_files(site) if is_code(name)]
    return sum(size for _, size in files), files


def block(site, toolchain):
    rows = [(name, os.path.getsize(path), gzipped(path)) for name, path in site_files(site)]
    missing = [name for name in PROGRAM if name not in {r[0] for r in rows}]
    if missing:
        sys.exit(f"site_sizes.py: {site} has no {', '.join(missing)}: build the site first ({REGENERATE})")
    # The program first, then the page around it.
    rows.sort(key=lambda r: (r[0] not in PROGRAM, PROGRAM.index(r[0]) if r[0] in PROGRAM else 0, r[0]))
    lines = [f"Built with {toolchain}, Release; bytes as served, and gzipped at level 9:",
             "", "| file | bytes | gzipped |", "| --- | ---: | ---: |"]
    lines += [f"| `{name}` | {number(size)} | {number(packed)} |" for name, size, packed in rows]
    program = [r for r in rows if r[0] in PROGRAM]
    raw, packed = sum(r[1] for r in program), sum(r[2] for r in program)
    lines.append(f"| the program, `{'` + `'.join(PROGRAM)}` | {number(raw)} | {number(packed)} |")
    code = [r for r in rows if is_code(r[0])]
    loaded = sum(r[1] for r in code)
    lines.append(f"| the code the page loads, {len(code)} files `*.js` + `*.wasm` | {number(loaded)} | "
                 f"{number(sum(r[2] for r in code))} |")
    lines.append(f"| the whole site, {len(rows)} files | {number(sum(r[1] for r in rows))} | "
                 f"{number(sum(r[2] for r in rows))} |")
    verdict = "within" if loaded <= GOAL else "over"
    lines += ["", f"The code the page loads is {verdict} its goal of {number(GOAL)} bytes raw "
              f"({number(abs(GOAL - loaded))} bytes {'to spare' if loaded <= GOAL else 'too many'}; "
              f"`web.site_code_within_goal` fails when it is over); this block is written by `{REGENERATE}`."]
    return lines


def within(site, goal):
    loaded, files = code_size(site)
    listed = " + ".join(f"{name} {number(size)}" for name, size in files)
    if loaded <= goal:
        print(f"site_sizes.py: the code the page loads is {number(loaded)} bytes, within {number(goal)} ({listed})")
        return 0
    print(f"site_sizes.py: the code the page loads is {number(loaded)} bytes, {number(loaded - goal)} more than "
          f"the goal of {number(goal)} ({listed})")
    return 1


def cells(lines):
    """Each table row's figures by its first cell, and the other lines as they are."""
    rows = {}
    for line in lines:
        if line.startswith("| ") and not line.startswith("| ---"):
            parts = [p.strip() for p in line.strip("|").split("|")]
            rows[parts[0]] = parts[1:]
    return rows


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--doc")
    p.add_argument("--toolchain")
    p.add_argument("--goal", type=int, default=GOAL)
    mode = p.add_mutually_exclusive_group(required=True)
    mode.add_argument("--write", action="store_true")
    mode.add_argument("--check", action="store_true")
    mode.add_argument("--within", action="store_true")
    args = p.parse_args()
    if args.within:
        return within(args.site, args.goal)
    if not args.doc or not args.toolchain:
        p.error("--write and --check need --doc and --toolchain")

    built = block(args.site, args.toolchain)
    if args.write:
        changed = doc_block.write(args.doc, BLOCK, built)
        print(f"site_sizes.py: {args.doc} {'now gives' if changed else 'already gave'} the sizes of {args.site}")
        return 0
    _, shown, _ = doc_block.split(args.doc, BLOCK)
    if shown == built:
        print(f"{args.doc} gives the sizes of {args.site}")
        return 0

    print(f"{args.doc}: the size block differs from the build in {args.site}:")
    said, measured = cells(shown), cells(built)
    headers = ("bytes", "gzipped")
    for name in sorted(set(said) | set(measured)):
        if name == "file":
            continue
        a, b = said.get(name), measured.get(name)
        if a is None:
            print(f"  {name}: not in the docs; the build has {' / '.join(b)}")
        elif b is None:
            print(f"  {name}: in the docs ({' / '.join(a)}), not in the build")
        else:
            for header, x, y in zip(headers, a, b):
                if x != y:
                    print(f"  {name}, {header}: the docs say {x}, the build has {y}")
    for line in sorted(set(built) - set(shown)):
        if not line.startswith("|") and line:
            print(f"  the build's text: {line}")
    print(f"When the change of size is meant, write the block anew: {REGENERATE}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
