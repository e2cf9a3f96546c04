#!/usr/bin/python3
"""Writes the program's icon as a PNG of a larger size for the web app: the
32 x 32 XPM picture that the desktop builds use, each pixel made a square
block, so the larger icon keeps the design's hard edges.

usage: xpm2png.py MAINICON.xpm SIZE OUT.png   (SIZE a multiple of the XPM's)
"""

import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
from xpm2ico import read_xpm  # noqa: E402  (the XPM reader the Windows icon uses)


def png(size, width, height, pixels):
    if size % width or size % height:
        raise SystemExit(f"{size} is no multiple of {width}x{height}")
    fx, fy = size // width, size // height
    rows = []
    for row in pixels:
        # RGBA; the XPM's "None" is transparent.
        line = b"".join((b"\0\0\0\0" if p is None else (p << 8 | 0xFF).to_bytes(4, "big")) * fx for p in row)
        rows.extend([b"\0" + line] * fy)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
            + chunk(b"IEND", b""))


def main():
    width, height, pixels = read_xpm(sys.argv[1])
    with open(sys.argv[3], "wb") as out:
        out.write(png(int(sys.argv[2]), width, height, pixels))


if __name__ == "__main__":
    main()
