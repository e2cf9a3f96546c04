#!/usr/bin/python3
"""What the end-to-end tests share, whatever the display server: bounded
waits, ending every process started, pictures from screenshots and from
raster-replay with a readable diff, the designed layout, the figures' canvas
calls, the buses and the accessibility tree, and input on the designed
layout. A display server's session class (X11 in e2e.py, Wayland in
wayland.py) adds how it starts, clicks, types and takes screenshots.
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time
import traceback

from gi.repository import GLib

from zeichnen_test.timescale import scaled, seconds

# Waits are on conditions; these are only the limits, for a quiet machine:
# every one is multiplied by ZEICHNEN_TIME_SCALE (timescale.py). A sanitized
# program is several times slower, hence generous.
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
# Fields by their accessible names: their labels' captions.
FIELDS = {"x: ": (48, 149, 57, 21), "y": (48, 184, 57, 21), "Breite": (48, 222, 57, 21), "Höhe": (48, 254, 57, 21)}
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


def run_bounded(argv, timeout, **kw):
    """subprocess.run within a limit (for a quiet machine, scaled here); a
    process that outlives it fails the test, naming the command."""
    limit = scaled(timeout)
    try:
        return subprocess.run(argv, timeout=limit, **kw)
    except subprocess.TimeoutExpired:
        raise Failure(f"timed out after {seconds(limit)} waiting for {' '.join(map(str, argv))} to finish") from None


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns that. timeout
    is for a quiet machine, scaled here."""
    limit = scaled(timeout)
    deadline = time.monotonic() + limit
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except ProgramGone:
            raise
        except (Failure, GLib.Error) as e:
            # GLib.Error: an accessible object went away while it was read.
            last = str(e)
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds(limit)} waiting for {what} (last: {last!r})")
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
    """Terminates, then kills, every process below this one, and reaps them.
    A process whose parent ends meanwhile becomes our child (we are its
    subreaper) and gets the signal too: unshare --fork ignores SIGTERM, and
    its child would outlive the SIGKILL that ends it."""
    me = os.getpid()
    for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
        signalled = set()
        deadline = time.monotonic() + scaled(grace)
        while True:
            for pid in set(children_of(me)) - signalled:
                signalled.add(pid)
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                return
            if not children_of(me):
                return
            if time.monotonic() >= deadline:
                break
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


# ----------------------------------------------------------------- session


FIGURES = [
    # kind, fields x, y, Breite, Höhe, what the canvas gets
    ("Kreis", (40, 30, 120, ""), kreis(40, 30, 120)),
    ("Rechteck", (200, 50, 150, 80), rechteck(200, 50, 150, 80)),
    ("Quadrat", (380, 40, 90, ""), quadrat(380, 40, 90)),
    ("Dreieck", (100, 200, 201, 150), dreieck(100, 200, 201, 150)),
    # Far beyond the right edge, clipped: an exact sum, not a wrapped one.
    ("Rechteck", (590, 390, 2147483647, 5), rechteck(590, 390, 2147483647, 5)),
]


# ----------------------------------------------------------------- session

class DesktopSession:
    """The program in a display server of its own, with a session bus and
    the accessibility bus. A display server's subclass provides start(),
    start_program(), screenshot(), client_origin(), click(), key() and
    type_text()."""

    def __init__(self, args, scale=None):
        self.args = args
        self.scale = scale or 1
        self.workdir = args.workdir
        self.env = None
        self.program = None
        self.program_log = None
        self.a11y = None

    # ---- start-up

    def fresh_env(self):
        """A new work folder with its own home, runtime and temporary folder, and an
        environment that names no display, bus or Qt setting of the caller."""
        shutil.rmtree(self.workdir, ignore_errors=True)
        os.makedirs(os.path.join(self.workdir, "home"))
        runtime = os.path.join(self.workdir, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "DBUS_", "XDG_", "AT_SPI", "WAYLAND")) and k != "DISPLAY"}
        os.makedirs(os.path.join(self.workdir, "tmp"))
        env.update(HOME=os.path.join(self.workdir, "home"), XDG_RUNTIME_DIR=runtime,
                   TMPDIR=os.path.join(self.workdir, "tmp"))
        return env

    def start_buses(self, env):
        """The session bus and the accessibility bus; pyatspi, in this
        process, finds them through the environment."""
        read_fd, write_fd = os.pipe()
        # Its socket in the runtime folder: the configuration's is in /tmp.
        self.spawn(["dbus-daemon", "--session", "--nofork", "--address=unix:dir=" + env["XDG_RUNTIME_DIR"],
                    "--print-address=%d" % write_fd], env, "dbus", pass_fds=(write_fd,))
        os.close(write_fd)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.read_line(read_fd, "the session bus address")
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env, "at-spi")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"):
            if name in env:
                os.environ[name] = env[name]

    def spawn(self, argv, env, log, **kw):
        with open(os.path.join(self.workdir, log + ".log"), "wb") as out:
            return subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                    cwd=self.workdir, **kw)

    @staticmethod
    def read_line(fd, what):
        data = b""
        limit = scaled(TIMEOUT)
        deadline = time.monotonic() + limit
        while not data.endswith(b"\n"):
            ready, _, _ = select.select([fd], [], [], max(0.0, deadline - time.monotonic()))
            check(ready, f"timed out after {seconds(limit)} waiting for {what}")
            chunk = os.read(fd, 256)
            check(chunk, f"no {what}")
            data += chunk
        os.close(fd)
        return data.decode().strip()

    def x(self, *argv, timeout=15, cwd=None):
        """Runs a client of the session's display; returns what it printed."""
        r = run_bounded(argv, timeout, env=self.env, capture_output=True, cwd=cwd)
        check(r.returncode == 0, f"{' '.join(argv)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode(errors="replace")

    def launch(self, env):
        """Starts the program with accessibility on, logging to program.log."""
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        if self.scale != 1:
            env["QT_SCALE_FACTOR"] = str(self.scale)
        self.program_log = os.path.join(self.workdir, "program.log")
        self.program = self.spawn([self.args.program], env, "program")

    def check_running(self):
        if self.program.poll() is not None:
            raise ProgramGone(f"the program exited with {self.program.returncode}")

    # ---- reading

    def surface(self, shot=None):
        """The image control's area on the screen, in device pixels."""
        x, y = self.client_origin()
        s = self.scale
        shot = shot or self.screenshot()
        return shot.crop(x + SURFACE[0] * s, y + SURFACE[1] * s, SURFACE[2] * s, SURFACE[3] * s)

    def expected(self, calls):
        """The canvas's own picture of the calls on a white surface of the
        image control's size in device pixels, from raster-replay."""
        lines = ["S %d %d" % (SURFACE[2] * self.scale, SURFACE[3] * self.scale)]
        lines += [" ".join(str(v) for v in call) for call in calls] + ["P"]
        r = run_bounded([self.args.replay], 60, input="\n".join(lines) + "\n", capture_output=True, text=True)
        check(r.returncode == 0, "raster-replay failed: " + r.stderr)
        pictures = re.findall(r"#BEGIN\n(.*?)#END", r.stdout, re.S)
        check(len(pictures) == 1, f"raster-replay printed {len(pictures)} pictures")
        return Expected.from_pbm(pictures[0])

    def expect_surface(self, calls, what):
        """Waits until the surface shows exactly what the calls draw."""
        want = self.expected(calls)
        last = {}

        def shows():
            last["shot"] = self.surface()
            last["diff"] = compare(want, last["shot"])
            return last["diff"] is None

        try:
            wait_for(f"the surface to show {what}", shows)
        except Failure:
            base = os.path.join(self.workdir, re.sub(r"\W+", "_", what))
            if "shot" in last:
                last["shot"].save(base + ".actual.ppm")
            want.save(base + ".expected.ppm")
            raise Failure(f"timed out after {seconds(scaled(TIMEOUT))} waiting for the surface to show {what}:\n"
                          f"{last.get('diff')}\n(pictures: {base}.*.ppm)")

    def save_picture(self, box, png):
        """The screen's box once it has settled (a button under the pointer
        that has just left repaints without its hover), as a PNG without
        timestamps: the pictures of the docs and the software centre."""
        last = {}

        def settled():
            shot = self.screenshot().crop(*box)
            same = last.get("shot") is not None and last["shot"].rgb == shot.rgb
            last["shot"] = shot
            return same

        wait_for("the window to settle with the pointer off it", settled)
        ppm = os.path.splitext(png)[0] + ".ppm"
        last["shot"].save(ppm)
        self.x("convert", ppm, "-strip", png)

    def expect_frame_around_surface(self):
        """The surface is exactly the image control's size: grey right outside it.
        Waited for: a window just mapped or moved may not be painted yet."""

        def framed():
            x, y = self.client_origin()
            s = self.scale
            shot = self.screenshot()
            left, top, w, h = x + SURFACE[0] * s, y + SURFACE[1] * s, SURFACE[2] * s, SURFACE[3] * s
            ring = ([(left - 1, top + i) for i in range(h)] + [(left + w, top + i) for i in range(h)]
                    + [(left + i, top - 1) for i in range(w)] + [(left + i, top + h) for i in range(w)])
            off = [(px - x, py - y) for px, py in ring if shot.pixel(px, py) != GREY]
            check(not off, f"{len(off)} pixels right around the surface are not the form's grey, e.g. {off[:5]}")
            whites = sum(1 for r in range(h) for c in range(w) if shot.pixel(left + c, top + r) == WHITE)
            check(whites == w * h, f"the surface has {whites} white pixels, expected {w}x{h} = {w * h}")
            return True

        wait_for("the form's grey right around a white surface", framed)

    # ---- input on the designed layout

    def click_control(self, box):
        self.click(box[0] + box[2] // 2, box[1] + box[3] // 2)

    def type_into(self, field, text):
        """Replaces a field's text by typing, and reads it back."""
        self.click_control(FIELDS[field])
        wait_for(f"{field} focused", lambda: self.a11y.field(field).getState().contains(self.a11y.pyatspi.STATE_FOCUSED))
        self.key("ctrl+a", "BackSpace")
        if text:
            self.type_text(text)
        try:
            wait_for(f"{field} to read {text!r}", lambda: self.a11y.text(self.a11y.field(field)) == text)
        except Failure as e:
            raise Failure(f"{e}; it reads {self.a11y.text(self.a11y.field(field))!r}")

    def choose(self, kind):
        x, y, _, h = self.box(self.a11y.radio(kind))
        self.click(x + 8, y + h // 2)  # on the round mark
        wait_for(f"{kind} selected", lambda: self.a11y.radio(kind).getState().contains(self.a11y.pyatspi.STATE_CHECKED))

    def draw(self, kind, x, y, b, h=""):
        for field, value in zip(FIELDS, (str(x), str(y), str(b), str(h))):
            self.type_into(field, value)
        self.choose(kind)
        self.click_control(BUTTONS["zeichnen"])

    def check_dialog_content(self, text):
        """The open message dialog, through the accessibility tree: caption, text, no icon, one OK button."""
        dialog = wait_for("the dialog in the accessibility tree", self.a11y.dialog)
        check(dialog.name == "Zeichnen", f"dialog's accessible name {dialog.name!r}")
        texts = self.a11y.showing_labels(dialog)
        # An icon would be one more label, without a name.
        check(texts == [text], f"dialog shows the labels {texts!r}, expected {[text]!r} alone")
        buttons = [b.name for b in self.a11y.find(dialog, "push button")]
        check(buttons == ["OK"], f"dialog buttons {buttons!r}")
        return dialog

    # ---- the end

    def expect_exit_0(self, after):
        """The program must exit with code 0, and its sanitizers must have found nothing."""
        try:
            code = self.program.wait(timeout=scaled(TIMEOUT))
        except subprocess.TimeoutExpired:
            raise Failure(f"timed out after {seconds(scaled(TIMEOUT))} waiting for the program to exit after {after}")
        log = open(self.program_log, errors="replace").read()
        check(code == 0, f"the program exited with {code}; its output:\n{log}")
        for bad in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:"):
            check(bad not in log, f"the program's output reports '{bad}':\n{log}")


class Accessibility:
    """The program's accessibility tree, as a screen reader sees it."""

    def __init__(self, pid):
        import pyatspi
        self.pyatspi = pyatspi
        self.pid = pid
        self.app = wait_for("the program on the accessibility bus", self.find_app)

    def find_app(self):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == self.pid:
                return app
        return None

    def fresh(self):
        # Nothing listens to events here, so nothing would refresh a cache.
        self.app.clear_cache()
        return self.app

    def find(self, root, role):
        found = []

        def walk(node):
            for child in node:
                if child is None:
                    continue
                if child.getRoleName() == role:
                    found.append(child)
                walk(child)

        walk(root)
        return found

    def showing(self, node):
        return node.getState().contains(self.pyatspi.STATE_SHOWING)

    def main_frame(self):
        frames = [c for c in self.fresh() if c is not None and c.name == "Zeichenfläche"]
        check(len(frames) == 1, f"{len(frames)} frames named Zeichenfläche")
        return frames[0]

    def dialog(self):
        for child in self.fresh():
            if child is not None and child.getRoleName() in ("alert", "dialog") and self.showing(child):
                return child
        return None

    def field(self, name):
        fields = [f for f in self.find(self.main_frame(), "text") if f.name == name]
        check(len(fields) == 1, f"{len(fields)} text fields named {name!r}")
        return fields[0]

    def radio(self, name):
        items = [r for r in self.find(self.main_frame(), "radio button") if r.name == name]
        check(len(items) == 1, f"{len(items)} radio items named {name!r}")
        return items[0]

    def text(self, node):
        return node.queryText().getText(0, -1)

    def showing_labels(self, root):
        # A label's accessible name is its text; an icon would be a label without one.
        return [label.name for label in self.find(root, "label") if self.showing(label)]

    def focused(self):
        for role in ("push button", "text", "radio button"):
            for node in self.find(self.main_frame(), role):
                if node.getState().contains(self.pyatspi.STATE_FOCUSED):
                    return node.name
        return None


def run_main(scenarios, extra_args=()):
    """Parses the common arguments, runs one scenario in its session and ends
    everything it started; returns the exit code. scenarios maps a name to
    (scenario function, function making the session from the arguments)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--replay", required=True, help="raster-replay")
    parser.add_argument("--desktop-file", required=True)
    parser.add_argument("--workdir", required=True)
    for name, options in extra_args:
        parser.add_argument(name, **options)
    parser.add_argument("scenario", choices=sorted(scenarios))
    args = parser.parse_args()

    become_subreaper()
    # ctest ends a test that runs too long with SIGTERM (or the user with ^C).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    run, make_session = scenarios[args.scenario]
    session = make_session(args)
    started = time.monotonic()
    try:
        session.start()
        run(session)
    except Exception as e:  # noqa: BLE001 - whatever went wrong, report it with the program's output
        detail = str(e) if isinstance(e, Failure) else traceback.format_exc()
        print(f"FAILED {args.scenario}: {detail}", file=sys.stderr)
        if session.program_log and os.path.exists(session.program_log):
            # Without the protocol log (WAYLAND_DEBUG), whose lines start with a time stamp.
            output = [line for line in open(session.program_log, errors="replace").read().splitlines()
                      if not re.match(r"\[\s*\d+\.\d+\]", line)]
            print("--- program output:\n" + "\n".join(output), file=sys.stderr)
        return 1
    finally:
        end_all_children()
    print(f"passed {args.scenario} in {time.monotonic() - started:.1f} s")
    return 0
