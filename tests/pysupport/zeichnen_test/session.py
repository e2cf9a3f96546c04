"""The program in a desktop session of its own: a fresh environment, the
session bus and the accessibility bus, the program started and its exit
checked, input on the designed layout, the surface read from screenshots.
A display server's subclass adds how it starts, clicks, types and takes
screenshots (X11 in tests/e2e/e2e.py, Wayland in tests/e2e/wayland.py, wine
in tests/wine/e2e_wine.py)."""

import argparse
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import time
import traceback

from .facts import BUTTONS, FIELDS, SURFACE, TITLE
from .images import GREY, WHITE, Image, compare, replayed
from .processes import become_subreaper, end_all_children, run_bounded
from .timescale import scaled, seconds
from .waits import TIMEOUT, Failure, ProgramGone, check, wait_for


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

    def surface_box(self):
        """Where the image control is on the screen: left, top, width and
        height in device pixels."""
        x, y = self.client_origin()
        s = self.scale
        return x + SURFACE[0] * s, y + SURFACE[1] * s, SURFACE[2] * s, SURFACE[3] * s

    def surface(self, shot=None):
        """The image control's area on the screen, in device pixels."""
        box = self.surface_box()
        return (shot or self.screenshot()).crop(*box)

    def x_screenshot(self):
        """The whole screen of the session's X display (ImageMagick's import):
        screenshot() of the sessions in an X server."""
        r = run_bounded(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], 30, env=self.env,
                        capture_output=True)
        check(r.returncode == 0, "import failed: " + r.stderr.decode(errors="replace"))
        return Image.from_ppm(r.stdout)

    def expected(self, calls):
        """The canvas's own picture of the calls on a white surface of the
        image control's size in device pixels, from raster-replay."""
        return replayed(self.args.replay, SURFACE[2] * self.scale, SURFACE[3] * self.scale, calls)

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
            left, top, w, h = self.surface_box()
            shot = self.screenshot()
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

    def field_texts(self):
        """The fields' texts, in the order of FIELDS."""
        return [self.a11y.text(self.a11y.field(f)) for f in FIELDS]

    def check_dialog_content(self, text):
        """The open message dialog, through the accessibility tree: caption, text, no icon, one OK button."""
        dialog = wait_for("the dialog in the accessibility tree", self.a11y.dialog)
        check(dialog.name == TITLE, f"dialog's accessible name {dialog.name!r}")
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
