#!/usr/bin/python3
"""Where the bytes of the browser build's program are: the largest parts of
zeichnen.wasm and zeichnen.js, grouped by where they come from.

usage: wasm_parts.py --wasm FILE --symbols FILE --js FILE --objects DIR
                     [--doc FILE] [--top N]
       (cmake --build --preset web --target wasm_parts runs it on the site
       and writes docs/performance.md)

  --wasm     the module as the site serves it
  --symbols  its symbol map (emcc --emit-symbol-map: index:name per line);
             the map leaves the module as it is, so the figures are those of
             the served module
  --js       the loader as the site serves it
  --objects  the build folder: the object files of the program's own targets
             there say which folder each of our functions comes from
  --doc      writes the table into FILE between <!-- wasm-parts:begin/end -->
             instead of printing it

The module's sections are counted byte for byte; within the code section each
function body (its size field included) is given to one origin. The loader's
top-level statements are given to the part of emscripten's runtime they
belong to, by name (scripts/glue_parts.js, on the acorn parser emcc uses).
"""

import argparse
import collections
import os
import re
import subprocess
import sys

import doc_block

BLOCK = "wasm-parts"
REGENERATE = "cmake --build --preset web --target wasm_parts"
SECTION_NAMES = {0: "custom", 1: "type", 2: "import", 3: "function", 4: "table", 5: "memory", 6: "global",
                 7: "export", 8: "start", 9: "element", 10: "code", 11: "data", 12: "data count"}
# The targets whose objects make the program; each object's folder is its source's.
OWN_TARGETS = ("zeichnen_graphics", "zeichnen_controls", "zeichnen_sysutils", "zeichnen_figures",
               "zeichnen_formling", "zeichnen_guimain", "zeichnen")


def leb(data, pos):
    """An unsigned LEB128 at pos: its value and the position after it."""
    value = shift = 0
    while True:
        byte = data[pos]
        pos += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, pos


def sections(data):
    """(id, name, offset of its id byte, end) of each section."""
    if data[:4] != b"\0asm":
        sys.exit("wasm_parts.py: not a WebAssembly module")
    pos, out = 8, []
    while pos < len(data):
        sid = data[pos]
        size, start = leb(data, pos + 1)
        name = SECTION_NAMES.get(sid, str(sid))
        if sid == 0:
            length, p = leb(data, start)
            name = "custom " + data[p:p + length].decode()
        out.append((sid, name, pos, start + size))
        pos = start + size
    return out


def imported_functions(data, start):
    """How many of the imports are functions: they come first in the index space."""
    count, pos = leb(data, start)
    functions = 0
    for _ in range(count):
        for _ in range(2):
            n, pos = leb(data, pos)
            pos += n
        kind = data[pos]
        pos += 1
        if kind == 0:
            functions += 1
            _, pos = leb(data, pos)
        elif kind == 1:
            pos += 1
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 2:
            flags, pos = leb(data, pos)
            _, pos = leb(data, pos)
            if flags & 1:
                _, pos = leb(data, pos)
        elif kind == 3:
            pos += 2
        else:  # a tag: its attribute, its type
            _, pos = leb(data, pos + 1)
    return functions


def function_sizes(data):
    """The byte count of each function body by function index, and the sections."""
    secs = sections(data)
    imports = 0
    sizes = {}
    for sid, _, header, end in secs:
        _, start = leb(data, header + 1)
        if sid == 2:
            imports = imported_functions(data, start)
        if sid == 10:
            count, pos = leb(data, start)
            for i in range(count):
                size, body = leb(data, pos)
                sizes[imports + i] = body + size - pos
                pos = body + size
    return sizes, secs


def readable(name):
    """The symbol map's names are demangled already, with bytes outside
    [A-Za-z0-9_] written as \\xx."""
    return re.sub(r"\\([0-9a-f]{2})", lambda m: chr(int(m.group(1), 16)), name)


def defined_symbols(path):
    out = subprocess.run(["llvm-nm", "--defined-only", "--demangle", "--format=just-symbols", path],
                         capture_output=True, text=True, check=False)
    return {line.strip() for line in out.stdout.split("\n") if line.strip() and not line.endswith(":")}


def own_symbols(build):
    """The folder of the source that defines each function of our code, from
    the objects CMake keeps: <build>/<folder>/CMakeFiles/<target>.dir/<path>.o."""
    owner = {}
    for root, _, names in os.walk(build):
        parts = root.split(os.sep)
        if "CMakeFiles" not in parts:
            continue
        at = parts.index("CMakeFiles")
        if at + 1 >= len(parts) or parts[at + 1] not in {t + ".dir" for t in OWN_TARGETS}:
            continue
        folder = os.path.relpath(os.path.join(os.sep.join(parts[:at]) or os.sep, *parts[at + 2:]), build)
        folder = folder.replace(os.sep, "/")
        for name in names:
            if name.endswith(".o"):
                for symbol in defined_symbols(os.path.join(root, name)):
                    owner.setdefault(head(symbol), folder)
    return owner


def head(name):
    """The qualified name without parameters and return type: "void
    std::__2::vector<int>::push_back(int const&)" gives "std::__2::vector<int>::push_back"."""
    depth, cut = 0, len(name)
    for i, c in enumerate(name):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0 and i > 0:
            cut = i
            break
    qualified = name[:cut]
    depth = 0
    for i in range(len(qualified) - 1, -1, -1):
        c = qualified[i]
        if c == ">":
            depth += 1
        elif c == "<":
            depth -= 1
        elif c == " " and depth == 0 and not qualified[:i].endswith("operator"):
            return qualified[i + 1:]
    return qualified


def origin(name, owner):
    """Who a function of the module comes from, by its name."""
    first = head(name)
    if first.startswith("asyncify_"):
        return "Asyncify's own functions"
    if first.startswith(("dynCall_", "legalstub$", "legalfunc$", "legalimport$")):
        return "emscripten's call stubs"
    # A std::function's call of a lambda holds the lambda's body: the code
    # of the function that made the lambda.
    if first.startswith("std::__2::__function::__func<"):
        maker = head(first[len("std::__2::__function::__func<"):])
        if maker in owner:
            return owner[maker]
    if "emscripten::" in first or first.startswith(("_embind", "__embind", "_emval", "__emval", "embind_")):
        return "embind"
    if first in owner and not first.startswith("std::"):
        return owner[first]
    if first.startswith(("__cxa", "__cxxabiv1", "__gxx", "_Unwind", "std::terminate", "std::__terminate", "is_equal")) \
            or "typeinfo" in name or "__cxxabiv1::" in name:
        return "libc++abi (exceptions, RTTI)"
    if first.startswith("std::") or first.startswith("operator new") or first.startswith("operator delete"):
        return "libc++"
    if "(" not in name:
        return "libc, malloc, compiler-rt"
    return "other"


def wasm_table(wasm, symbols, build, top):
    with open(wasm, "rb") as f:
        data = f.read()
    sizes, secs = function_sizes(data)
    names = {}
    with open(symbols, encoding="utf-8") as f:
        for line in f:
            index, _, name = line.rstrip("\n").partition(":")
            if index.isdigit():
                names[int(index)] = name
    indices = sorted(sizes)
    owner = own_symbols(build)
    by_origin = collections.Counter()
    count = collections.Counter()
    functions = []
    for i in indices:
        d = readable(names.get(i, f"function {i}"))
        o = origin(d, owner)
        by_origin[o] += sizes[i]
        count[o] += 1
        functions.append((sizes[i], d, o))
    section_rows = [(name, end - header) for _, name, header, end in secs]
    return len(data), section_rows, by_origin, count, sorted(functions, reverse=True)[:top]


def js_table(js):
    here = os.path.dirname(os.path.abspath(__file__))
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    out = subprocess.run(["node", os.path.join(here, "glue_parts.js"), js], capture_output=True, text=True,
                         env=env, check=True)
    rows = []
    for line in out.stdout.strip().split("\n"):
        size, part = line.split("\t")
        rows.append((part, int(size)))
    return os.path.getsize(js), rows


def commit():
    """The commit the build was made from, and whether the tree differed from it."""
    here = os.path.dirname(os.path.abspath(__file__))
    git = ["git", "-C", here]
    head = subprocess.run(git + ["rev-parse", "--short", "HEAD"], capture_output=True, text=True, check=False)
    if head.returncode != 0:
        return "a tree outside git"
    changed = subprocess.run(git + ["status", "--porcelain", "--untracked-files=no", "--", ":!docs/performance.md"],
                             capture_output=True, text=True, check=False).stdout.strip()
    return f"commit {head.stdout.strip()}" + (" with changes not committed" if changed else "")


def number(n):
    return f"{n:,}".replace(",", " ")


def short(name, width=90):
    return name if len(name) <= width else name[:width - 1] + "…"


def lines_of(wasm_total, section_rows, by_origin, count, functions, js_total, js_rows):
    lines = [f"`zeichnen.wasm`, {number(wasm_total)} bytes, by section:", "",
             "| section | bytes |", "| --- | ---: |"]
    lines += [f"| {name} | {number(size)} |" for name, size in sorted(section_rows, key=lambda r: -r[1])]
    lines += ["", "Its code section by origin (each function's body to the folder or library that defines it):", "",
              "| origin | functions | bytes |", "| --- | ---: | ---: |"]
    lines += [f"| {name} | {count[name]} | {number(size)} |" for name, size in by_origin.most_common()]
    lines += ["", f"Its {len(functions)} largest functions:", "", "| function | origin | bytes |",
              "| --- | --- | ---: |"]
    lines += ["| `" + short(d).replace("|", "\\|") + f"` | {o} | {number(s)} |" for s, d, o in functions]
    lines += ["", f"`zeichnen.js`, {number(js_total)} bytes, by the part of emscripten's runtime:", "",
              "| part | bytes |", "| --- | ---: |"]
    lines += [f"| {part} | {number(size)} |" for part, size in js_rows]
    return lines


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--wasm", required=True)
    p.add_argument("--symbols", required=True)
    p.add_argument("--js", required=True)
    p.add_argument("--objects", required=True)
    p.add_argument("--doc")
    p.add_argument("--top", type=int, default=15)
    args = p.parse_args()
    total, section_rows, by_origin, count, functions = wasm_table(args.wasm, args.symbols, args.objects, args.top)
    js_total, js_rows = js_table(args.js)
    lines = lines_of(total, section_rows, by_origin, count, functions, js_total, js_rows)
    lines = [f"Written by `{REGENERATE}` at {commit()}.", ""] + lines
    if args.doc:
        changed = doc_block.write(args.doc, BLOCK, lines)
        print(f"wasm_parts.py: {'wrote' if changed else 'kept'} the parts of the program in {args.doc}")
    else:
        print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
