"""Pictures: screenshots (PPM), what the canvas draws by raster-replay
(plain PBM), and a readable diff between them."""

import re
import shlex

from .processes import run_bounded
from .waits import check

GREY = 0xE3E3E3  # the form's colour around the surface
WHITE = 0xFFFFFF
BLACK = 0x000000


def replay_pictures(command, script, timeout=60):
    """The pictures raster-replay prints for the script (one at every P), as
    plain PBM texts. command: its argv, or a command line; a Windows one
    (under wine) ends its lines with CR LF."""
    argv = shlex.split(command) if isinstance(command, str) else list(command)
    r = run_bounded(argv, timeout, input=script, capture_output=True, text=True)
    check(r.returncode == 0, f"{' '.join(argv)} failed: {r.stderr}")
    return re.findall(r"#BEGIN\n(.*?)#END", r.stdout.replace("\r\n", "\n"), re.S)


def replayed(command, width, height, calls):
    """The canvas's own picture of the calls on a white surface of that size."""
    lines = [f"S {width} {height}"] + [" ".join(str(v) for v in call) for call in calls] + ["P"]
    pictures = replay_pictures(command, "\n".join(lines) + "\n")
    check(len(pictures) == 1, f"raster-replay printed {len(pictures)} pictures")
    return Expected.from_pbm(pictures[0])


class Image:
    """24-bit pixels 0xRRGGBB, row by row."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        parts = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        check(parts and parts.group(3) == b"255", "screenshot is no 8-bit PPM")
        w, h = int(parts.group(1)), int(parts.group(2))
        body = data[parts.end():parts.end() + 3 * w * h]
        check(len(body) == 3 * w * h, "screenshot is short")
        return Image(w, h, body)

    def pixel(self, x, y):
        i = 3 * (y * self.width + x)
        r, g, b = self.rgb[i:i + 3]
        return (r << 16) | (g << 8) | b

    def crop(self, x, y, w, h):
        check(x >= 0 and y >= 0 and x + w <= self.width and y + h <= self.height,
              f"region {w}x{h}+{x}+{y} is not on the {self.width}x{self.height} screen")
        rows = [self.rgb[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + w)] for r in range(h)]
        return Image(w, h, b"".join(rows))

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height) + self.rgb)


class Expected:
    """A black-and-white picture from the canvas: True where black."""

    def __init__(self, width, height, black):
        self.width, self.height, self.black = width, height, black

    @staticmethod
    def from_pbm(text):
        tokens = text.split(None, 3)
        check(tokens[0] == "P1", "expected picture is no plain PBM")
        w, h = int(tokens[1]), int(tokens[2])
        bits = "".join(tokens[3].split())
        check(len(bits) == w * h, "expected picture is short")
        return Expected(w, h, [c == "1" for c in bits])

    def save(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height)
                    + b"".join(b"\0\0\0" if b else b"\xff\xff\xff" for b in self.black))


def symbol(colour):
    return {BLACK: "#", WHITE: ".", GREY: "-"}.get(colour, "?")


def compare(expected, actual):
    """None when actual shows exactly expected; else a readable diff."""
    if (expected.width, expected.height) != (actual.width, actual.height):
        return f"size {actual.width}x{actual.height}, expected {expected.width}x{expected.height}"
    # Whole rows first: a matching row costs one bytes comparison.
    wrong = []
    for y in range(expected.height):
        row_bits = expected.black[y * expected.width:(y + 1) * expected.width]
        want = b"".join(b"\0\0\0" if b else b"\xff\xff\xff" for b in row_bits)
        got = actual.rgb[3 * y * actual.width:3 * (y + 1) * actual.width]
        if want != got:
            wrong.extend((x, y) for x in range(expected.width) if want[3 * x:3 * x + 3] != got[3 * x:3 * x + 3])
    if not wrong:
        return None
    xs = [p[0] for p in wrong]
    ys = [p[1] for p in wrong]
    fx, fy = wrong[0]
    lines = [f"{len(wrong)} pixels differ, within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}; "
             f"first at ({fx}, {fy}). Around it ('#' black, '.' white, '-' grey, '?' other):",
             "  expected" + " " * 25 + "actual"]
    for y in range(max(0, fy - 5), min(expected.height, fy + 6)):
        left = "".join("#" if expected.black[y * expected.width + x] else "."
                       for x in range(max(0, fx - 15), min(expected.width, fx + 16)))
        right = "".join(symbol(actual.pixel(x, y)) for x in range(max(0, fx - 15), min(expected.width, fx + 16)))
        lines.append(f"  {left:33} {right}   y={y}")
    return "\n".join(lines)
