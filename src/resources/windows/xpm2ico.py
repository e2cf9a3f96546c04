#!/usr/bin/python3
"""Writes the program's icon as a Windows .ico: one 32-bit image, from the
same XPM picture the Qt build embeds, so both builds show one design.

usage: xpm2ico.py MAINICON.xpm OUT.ico
"""

import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"([^"]*)"', open(path, encoding="ascii").read())
    width, height, ncolors, cpp = map(int, strings[0].split()[:4])
    colours = {}
    for entry in strings[1:1 + ncolors]:
        key, fields = entry[:cpp], entry[cpp:].split()
        value = fields[fields.index("c") + 1]
        colours[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = strings[1 + ncolors:1 + ncolors + height]
    if len(rows) != height or any(len(r) != width * cpp for r in rows):
        raise SystemExit(f"{path}: rows do not match {width}x{height}")
    return width, height, [[colours[r[x * cpp:(x + 1) * cpp]] for x in range(width)] for r in rows]


def ico(width, height, pixels):
    # The image is a BMP without its file header: twice the height (colour
    # plus mask), rows bottom-up, BGRA; the AND mask rows are padded to 32 bits.
    xor = b"".join(struct.pack("<I", 0 if p is None else 0xFF000000 | p)
                   for row in reversed(pixels) for p in row)
    stride = (width + 31) // 32 * 4
    mask = b""
    for row in reversed(pixels):
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (stride * 8 - 1 - x)
        mask += bits.to_bytes(stride, "big")
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack(
        "<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + image


def main():
    width, height, pixels = read_xpm(sys.argv[1])
    with open(sys.argv[2], "wb") as out:
        out.write(ico(width, height, pixels))


if __name__ == "__main__":
    main()
