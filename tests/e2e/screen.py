"""What the end-to-end tests of both builds share: waiting on conditions,
the processes a test starts, screenshots and the canvas's expected pictures
compared pixel for pixel, the designed layout and the figures' canvas calls.
"""

import ctypes
import os
import re
import signal
import subprocess
import time

# Waits are on conditions; these are only the limits. A sanitized program is
# several times slower, hence generous.
TIMEOUT = 30.0
POLL = 0.05

GREY = 0xE3E3E3  # the form's colour around the surface
WHITE = 0xFFFFFF
BLACK = 0x000000

EINGABEFEHLER = "    Eingabefehler    "
UNVOLLSTAENDIG = "Eingabe unvollständig"
WIDERRUFEN = "Widerrufen ist nicht mehr möglich!"

# The designed layout in the client area, in pixels at 96 dpi.
SURFACE = (136, 16, 600, 400)
FIELDS = {"edtX": (48, 149, 57, 21), "edtY": (48, 184, 57, 21), "edtBreite": (48, 222, 57, 21),
          "edtHoehe": (48, 254, 57, 21)}
BUTTONS = {"zeichnen": (16, 304, 97, 25), "löschen": (16, 344, 97, 25),
           "löschen widerrufen": (16, 384, 97, 25)}
KINDS = ["Kreis", "Rechteck", "Quadrat", "Dreieck"]


class Failure(Exception):
    pass


class ProgramGone(Failure):
    """Not worth waiting on: the program has exited."""


def check(condition, message):
    if not condition:
        raise Failure(message)


# What a probe may raise while the thing it looks for is still changing.
TRANSIENT = (Failure,)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except ProgramGone:
            raise
        except TRANSIENT as e:
            last = str(e)
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what} (last: {last!r})")
        time.sleep(POLL)


# ---------------------------------------------------------------- processes

def become_subreaper():
    # Helpers that daemonize (the accessibility registry, the bus launcher's
    # own bus) are re-parented to us, so that cleanup can find and reap them.
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def end_all_children():
    """Terminates, then kills, every process below this one, and reaps them."""
    me = os.getpid()
    for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
        for pid in children_of(me):
            try:
                os.kill(pid, sig)
            except ProcessLookupError:
                pass
        deadline = time.monotonic() + grace
        while time.monotonic() < deadline:
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                return
            if not children_of(me):
                return
            time.sleep(POLL)


# ------------------------------------------------------------------ images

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


# ----------------------------------------------------------- figure calls

def trunc_half(v):
    return v // 2 if v >= 0 else -((-v) // 2)


def kreis(x, y, b):
    return [("E", x, y, x + b, y + b)]


def rechteck(x, y, b, h):
    return [("M", x, y), ("L", x + b, y), ("L", x + b, y + h), ("L", x, y + h), ("L", x, y)]


def quadrat(x, y, b):
    return rechteck(x, y, b, b)


def dreieck(x, y, b, h):
    return [("M", x + b, y + h), ("L", x, y + h), ("L", trunc_half(2 * x + b), y), ("L", x + b, y + h)]


# ---------------------------------------------------------------- replay

def replay_picture(replay, width, height, calls):
    """The canvas's own picture of the calls on a white surface of that size,
    from raster-replay (replay: the command, a list)."""
    lines = ["S %d %d" % (width, height)]
    lines += [" ".join(str(v) for v in call) for call in calls] + ["P"]
    r = subprocess.run(replay, input="\n".join(lines) + "\n", capture_output=True, text=True, timeout=60)
    check(r.returncode == 0, "raster-replay failed: " + r.stderr)
    pictures = re.findall(r"#BEGIN\r?\n(.*?)#END", r.stdout, re.S)
    check(len(pictures) == 1, f"raster-replay printed {len(pictures)} pictures")
    return Expected.from_pbm(pictures[0])
