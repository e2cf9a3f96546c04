#!/usr/bin/python3
"""scripts/wasm_parts.py on the build's program: its parts add up to the
files, and functions whose home is known land there.

usage: wasm_parts_test.py --site DIR --symbols FILE --objects DIR

The sections are the module byte for byte; the function bodies and their
count fill the code section; the loader's parts are its bytes. A function
index off by one (the imports miscounted) would give each body its
neighbour's name, which the rows below catch.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import wasm_parts  # noqa: E402

# (a function of the program, the origin it must be given)
HOMES = [
    ("zeichnen_dispatch", "src/platform/controls/web"),
    ("ShowEscapedException()", "src/platform/controls"),
    ("TForm1::btnZeichneClick(TObject*)", "src"),
    ("Kreis::zeichne(TImage&)", "src/figures"),
    ("TCanvas::LineTo(long long, long long)", "src/platform/graphics"),
]


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--symbols", required=True)
    p.add_argument("--objects", required=True)
    args = p.parse_args()
    wasm = os.path.join(args.site, "zeichnen.wasm")
    js = os.path.join(args.site, "zeichnen.js")
    failures = []
    total, sections, by_origin, count, _ = wasm_parts.wasm_table(wasm, args.symbols, args.objects, 1)
    if sum(size for _, size in sections) + 8 != total:
        failures.append(f"the sections are {sum(s for _, s in sections)} bytes and the header 8, the module {total}")
    with open(wasm, "rb") as f:
        data = f.read()
    sizes, secs = wasm_parts.function_sizes(data)
    code = next((header, end) for sid, _, header, end in secs if sid == 10)
    _, start = wasm_parts.leb(data, code[0] + 1)
    _, first = wasm_parts.leb(data, start)
    if first - start + sum(sizes.values()) != code[1] - start:
        failures.append(f"the function bodies fill {first - start + sum(sizes.values())} bytes of the code "
                        f"section's {code[1] - start}")
    if sum(by_origin.values()) != sum(sizes.values()):
        failures.append("the origins' bytes are not the functions' bytes")
    js_total, js_rows = wasm_parts.js_table(js)
    if sum(size for _, size in js_rows) != js_total or js_total != os.path.getsize(js):
        failures.append(f"the loader's parts are {sum(s for _, s in js_rows)} bytes, the file {os.path.getsize(js)}")
    names = {}
    with open(args.symbols, encoding="utf-8") as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            names[wasm_parts.readable(name)] = int(index)
    # The map counts the imports first, as the function indices do: the
    # bodies' indices are the map's from the first body on.
    indices = set(names.values())
    if set(sizes) != {i for i in indices if i >= min(sizes)} or min(sizes) - 1 not in indices:
        failures.append(f"the bodies' indices {min(sizes)} to {max(sizes)} are not the map's after the imports "
                        f"({min(indices)} to {max(indices)})")
    owner = wasm_parts.own_symbols(args.objects)
    for name, home in HOMES:
        if name not in names or names[name] not in sizes:
            failures.append(f"{name}: not a function of the module")
            continue
        got = wasm_parts.origin(name, owner)
        if got != home:
            failures.append(f"{name}: given to {got}, not {home}")
    cases = 5 + len(HOMES)
    for failure in failures:
        print("FAIL " + failure)
    print(f"{cases - len(failures)} of {cases} checks as they should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
