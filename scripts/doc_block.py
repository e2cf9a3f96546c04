#!/usr/bin/python3
"""Replaces a generated block of a Markdown file, between the lines
<!-- NAME:begin --> and <!-- NAME:end -->, with standard input.

usage: doc_block.py FILE NAME < lines

The scripts that measure write their figures into the docs through this, so
that no figure there is copied by hand.
"""

import sys


def markers(name):
    return f"<!-- {name}:begin -->", f"<!-- {name}:end -->"


def split(doc, name):
    """The lines before the block, the block's own lines (markers excluded), the lines after it."""
    begin, end = markers(name)
    with open(doc, encoding="utf-8") as f:
        text = f.read().split("\n")
    starts = [i for i, line in enumerate(text) if line == begin]
    ends = [i for i, line in enumerate(text) if line == end]
    if len(starts) != 1 or len(ends) != 1 or ends[0] < starts[0]:
        sys.exit(f"doc_block.py: {doc} needs one block from '{begin}' to '{end}'")
    return text[:starts[0] + 1], text[starts[0] + 1:ends[0]], text[ends[0]:]


def write(doc, name, lines):
    """Writes the block; returns whether it changed."""
    before, shown, after = split(doc, name)
    if shown == lines:
        return False
    with open(doc, "w", encoding="utf-8") as f:
        f.write("\n".join(before + lines + after))
    return True


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    changed = write(sys.argv[1], sys.argv[2], sys.stdin.read().rstrip("\n").split("\n"))
    print(f"doc_block.py: {'wrote' if changed else 'kept'} the block {sys.argv[2]} of {sys.argv[1]}")
