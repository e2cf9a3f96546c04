#!/usr/bin/python3
"""The built zeichnen.exe as a Windows user meets it, under wine in an X
server (Xvfb) with a window manager (openbox): driven by X input from
outside (xdotool), read from screenshots (ImageMagick's import) and, for
what only Windows knows (window rectangles, a dialog's texts), by
wininspect.exe run in the same wine session.

usage: e2e_wine.py --program zeichnen.exe --inspect wininspect.exe --replay CMD
                   --session session.sh --workdir DIR --dpi 96|192

The whole scenario runs in one session: start state, one figure of each
kind, the three messages, clear and undo, minimise and restore, and the
close through the window manager, after which the program must exit with 0.
"""

import argparse
import os
import shlex
import signal
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from screen import (BUTTONS, EINGABEFEHLER, FIELDS, GREY, SURFACE, TIMEOUT, UNVOLLSTAENDIG,  # noqa: E402
                    WIDERRUFEN, Failure, Image, ProgramGone, become_subreaper, check, compare, dreieck,
                    end_all_children, kreis, quadrat, rechteck, replay_picture, wait_for)

CAPTION = "Zeichenfläche"
TITLE = "Zeichnen"


class WineSession:
    def __init__(self, args):
        self.args = args
        self.scale = args.dpi // 96
        self.workdir = os.path.abspath(args.workdir)
        self.env = None
        self.program = None
        self.xid = None

    # ---- start-up and the end

    def start(self):
        subprocess.run(["rm", "-rf", self.workdir], check=True)
        os.makedirs(self.workdir)
        screen = "1280x1024" if self.scale == 1 else "2000x1500"
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "WAYLAND")) and k != "DISPLAY"}
        env["ZEICHNEN_WINE_SCREEN"] = screen
        subprocess.run([self.args.session, "start", self.workdir, str(self.args.dpi), "managed"], env=env,
                       check=True, timeout=300, stdout=subprocess.DEVNULL)
        env.update(DISPLAY=open(os.path.join(self.workdir, "display")).read().strip(),
                   WINEPREFIX=os.path.join(self.workdir, "prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml=d")
        self.env = env
        self.spawn(["openbox", "--sm-disable"], "openbox")
        wait_for("the window manager", lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def stop(self):
        subprocess.run([self.args.session, "stop", self.workdir], timeout=120)

    def spawn(self, argv, log):
        with open(os.path.join(self.workdir, log + ".log"), "wb") as out:
            return subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, stdout=out,
                                    stderr=subprocess.STDOUT, cwd=self.workdir)

    def x(self, *argv, timeout=15):
        try:
            r = subprocess.run(argv, env=self.env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"{' '.join(argv)} did not finish in {timeout} s")
        check(r.returncode == 0, f"{' '.join(argv)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode(errors="replace")

    # ---- the Windows side, through wininspect

    def inspect(self, *argv):
        if self.program and self.program.poll() is not None:
            raise ProgramGone(f"the program exited with {self.program.returncode}")
        r = subprocess.run(["wine", self.args.inspect, *argv], env=self.env, capture_output=True, timeout=30)
        return r.returncode, r.stdout.decode("utf-8", errors="replace")

    def top(self):
        """The visible top-level windows: caption -> (class, outer rect, client rect, state, dpi, scroll bars)."""
        windows = {}
        for line in self.inspect("top")[1].splitlines():
            f = line.split("\t")
            windows[f[2]] = (f[1], tuple(map(int, f[3].split())), tuple(map(int, f[4].split())), f[5], int(f[6]),
                             f[7])
        return windows

    def children(self, caption):
        code, out = self.inspect("children", caption)
        check(code == 0, f"no window {caption!r}")
        rows = []
        for line in out.splitlines():
            f = line.split("\t")
            rows.append({"class": f[1], "id": int(f[2]), "text": f[3], "rect": tuple(map(int, f[4].split())),
                         "visible": f[5].startswith("visible"), "icon": f[5].endswith(" icon"),
                         "icon place": "icon" in f[5]})
        return rows

    def window(self):
        return self.top().get(CAPTION)

    # ---- the program

    def start_program(self):
        self.program = self.spawn(["wine", self.args.program], "program")
        started = time.monotonic()
        wait_for(f"the window {CAPTION!r}", self.window)
        self.startup = time.monotonic() - started
        self.xid = wait_for("its X window", lambda: self.x_window("^" + CAPTION + "$"))

    def x_window(self, pattern):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern], env=self.env,
                           capture_output=True, timeout=15)
        ids = r.stdout.split()
        return int(ids[-1]) if ids else None

    def client(self):
        """The client area's origin and size on the screen."""
        _, _, client, state, _, _ = self.window()
        check(state == "normal", f"the window is {state}")
        return client

    def screenshot(self):
        r = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                           capture_output=True, timeout=30)
        check(r.returncode == 0, "import failed: " + r.stderr.decode(errors="replace"))
        return Image.from_ppm(r.stdout)

    def surface(self):
        x, y, _, _ = self.client()
        s = self.scale
        return self.screenshot().crop(x + SURFACE[0] * s, y + SURFACE[1] * s, SURFACE[2] * s, SURFACE[3] * s)

    def expect_surface(self, calls, what):
        want = replay_picture(shlex.split(self.args.replay), SURFACE[2] * self.scale, SURFACE[3] * self.scale, calls)
        last = {}

        def shows():
            last["shot"] = self.surface()
            last["diff"] = compare(want, last["shot"])
            return last["diff"] is None

        try:
            wait_for(what, shows, timeout=15)
        except Failure:
            base = os.path.join(self.workdir, "".join(c if c.isalnum() else "_" for c in what))
            if "shot" in last:
                last["shot"].save(base + ".actual.ppm")
            want.save(base + ".expected.ppm")
            raise Failure(f"the surface does not show {what}:\n{last.get('diff')}\n(pictures: {base}.*.ppm)")

    def expect_grey_around_surface(self, calls=()):
        """The surface in its place, showing what the calls draw, with the
        form's grey right around it."""
        self.expect_surface(list(calls), "the surface in its place")
        x, y, _, _ = self.client()
        s = self.scale
        shot = self.screenshot()
        left, top, w, h = x + SURFACE[0] * s, y + SURFACE[1] * s, SURFACE[2] * s, SURFACE[3] * s
        ring = ([(left - 1, top + i) for i in range(h)] + [(left + w, top + i) for i in range(h)]
                + [(left + i, top - 1) for i in range(w)] + [(left + i, top + h) for i in range(w)])
        off = [(px - x, py - y) for px, py in ring if shot.pixel(px, py) != GREY]
        check(not off, f"{len(off)} pixels right around the surface are not the form's grey, e.g. {off[:5]}")

    # ---- input from outside

    def click(self, lx, ly):
        """A click at a point of the client area in pixels at 96 dpi."""
        x, y, _, _ = self.client()
        at = (x + lx * self.scale, y + ly * self.scale)
        self.x("xdotool", "mousemove", str(at[0]), str(at[1]))
        self.x("xdotool", "click", "1")

    def click_box(self, box):
        self.click(box[0] + box[2] // 2, box[1] + box[3] // 2)

    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def fields(self):
        """The four fields' texts, in their order on the form."""
        edits = sorted((c for c in self.children(CAPTION) if c["class"] == "Edit"), key=lambda c: c["rect"][1])
        return [e["text"] for e in edits]

    def type_into(self, field, text):
        index = list(FIELDS).index(field)
        self.click_box(FIELDS[field])
        self.key("End", "shift+Home", "Delete")
        if text:
            self.x("xdotool", "type", "--delay", "15", "--", text)
        wait_for(f"{field} to read {text!r}", lambda: self.fields()[index] == text)

    def choose(self, kind):
        item = [c for c in self.children(CAPTION) if c["class"] == "Button" and c["text"] == kind]
        check(len(item) == 1, f"{len(item)} items {kind!r}")
        x, y, _, _ = self.client()
        left, top, _, height = item[0]["rect"]
        self.click((left - x) / self.scale + 8 // self.scale, (top - y + height // 2) / self.scale)

    def draw(self, kind, x, y, b, h=""):
        for field, value in zip(FIELDS, (str(x), str(y), str(b), str(h))):
            self.type_into(field, value)
        self.choose(kind)
        self.click_box(BUTTONS["zeichnen"])

    # ---- messages

    def expect_message(self, text, close_key):
        """The message: a top-level window captioned "Zeichnen" with the text
        exactly, no icon, one OK button; closed with a key."""
        dialog = wait_for(f"a window {TITLE!r}", lambda: self.top().get(TITLE))
        check(dialog[0] == "#32770", f"the message is a {dialog[0]}, no dialog")
        parts = [c for c in self.children(TITLE) if c["visible"]]
        texts = [c["text"] for c in parts if c["class"] == "Static" and not c["icon place"]]
        check(texts == [text], f"the message shows {texts!r}, expected {[text]!r}")
        check(not any(c["icon"] for c in parts), "the message shows an icon")
        buttons = [c["text"] for c in parts if c["class"] == "Button"]
        check(buttons == ["OK"], f"the message's buttons are {buttons!r}")
        xid = wait_for("its X window", lambda: self.x_window("^" + TITLE + "$"))
        wait_for("the message to have the keyboard focus", lambda: int(self.x("xdotool", "getwindowfocus").strip()) == xid)
        self.key(close_key)
        wait_for(f"{close_key} to close the message", lambda: TITLE not in self.top())

    def expect_no_message(self):
        check(TITLE not in self.top(), "a message is open")

    def close(self):
        self.x("wmctrl", "-i", "-c", hex(self.xid))
        try:
            code = self.program.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not exit after its window was closed")
        check(code == 0, f"the program exited with {code}")
        self.program = None


PHASE = {"since": time.monotonic()}


def phase(name):
    now = time.monotonic()
    print(f"{name}: {now - PHASE['since']:.1f} s", flush=True)
    PHASE["since"] = now


def scenario(s):
    s.start_program()
    k = s.scale
    # Start: title, place and outer size as designed (scaled), the dpi, a white surface in grey.
    check(s.x("xprop", "-id", str(s.xid), "_NET_WM_NAME").split("=", 1)[1].strip() == f'"{CAPTION}"',
          "the window manager's title is not " + CAPTION)
    cls, outer, client, _, dpi, bars = s.window()
    check(bars == "", f"scroll bars {bars!r} at the designed size")
    check(cls == "ZeichnenForm", f"window class {cls}")
    check(dpi == s.args.dpi, f"the system is at {dpi} dpi")
    check(outer == (160 * k, 180 * k, 767 * k, 460 * k), f"outer rectangle {outer}")
    s.expect_grey_around_surface()
    check(s.fields() == ["edtX", "edtY", "edtBreite", ""], f"field texts {s.fields()}")

    phase("start")
    # One figure of each kind, each on top of what was there.
    shown = []
    for kind, fields, calls in [("Kreis", (40, 30, 120, ""), kreis(40, 30, 120)),
                                ("Rechteck", (200, 50, 150, 80), rechteck(200, 50, 150, 80)),
                                ("Quadrat", (380, 40, 90, ""), quadrat(380, 40, 90)),
                                ("Dreieck", (100, 200, 201, 150), dreieck(100, 200, 201, 150))]:
        s.draw(kind, *fields)
        shown += calls
        s.expect_surface(shown, f"{kind} {fields} on top of what was there")
        s.expect_no_message()

    phase("figures")
    # Clear and undo; the second undo is refused.
    s.click_box(BUTTONS["löschen"])
    s.expect_surface([], "a white surface after löschen")
    s.click_box(BUTTONS["löschen widerrufen"])
    s.expect_surface(shown, "the figures back after löschen widerrufen")
    s.expect_no_message()
    s.click_box(BUTTONS["löschen widerrufen"])
    s.expect_message(WIDERRUFEN, "Return")
    s.expect_surface(shown, "the figures unchanged after the refusal")

    phase("clear and undo")
    # The input messages, each closed by a key; nothing drawn.
    s.draw("Kreis", "1x", 20, 30)
    s.expect_message(EINGABEFEHLER, "Escape")
    s.draw("Rechteck", 10, 20, 30)
    s.expect_message(UNVOLLSTAENDIG, "Return")
    s.expect_surface(shown, "the figures unchanged after the messages")

    phase("messages")
    # Minimise and restore keep the picture.
    s.x("xdotool", "windowminimize", str(s.xid))
    wait_for("the window minimised", lambda: s.window() and s.window()[3] == "min")
    s.x("wmctrl", "-i", "-a", hex(s.xid))
    wait_for("the window restored", lambda: s.window() and s.window()[3] == "normal")
    s.expect_surface(shown, "the figures again after restoring")

    phase("minimise and restore")
    # Smaller than its controls, the window scrolls; back at its size, nothing has moved.
    _, _, (_, _, width, height), _, _, _ = s.window()
    s.x("xdotool", "windowsize", str(s.xid), str(300 * k), str(200 * k))
    wait_for("both scroll bars in the small window", lambda: s.window()[5] == "hv")
    s.x("xdotool", "windowsize", str(s.xid), str(width), str(height))
    wait_for("the scroll bars gone again", lambda: s.window()[5] == "")
    s.expect_grey_around_surface(shown)
    phase("scrolling")
    s.close()
    phase("close")


def main():
    p = argparse.ArgumentParser()
    for name in ("program", "inspect", "replay", "session", "workdir"):
        p.add_argument("--" + name, required=True)
    p.add_argument("--dpi", type=int, default=96)
    args = p.parse_args()
    become_subreaper()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    s = WineSession(args)
    started = time.monotonic()
    try:
        s.start()
        scenario(s)
    except Exception as e:  # noqa: BLE001 - report whatever went wrong
        print(f"FAILED at {args.dpi} dpi: {e if isinstance(e, Failure) else traceback.format_exc()}", file=sys.stderr)
        return 1
    finally:
        s.stop()
        end_all_children()
    print(f"passed at {args.dpi} dpi in {time.monotonic() - started:.1f} s; the window came up "
          f"{s.startup:.2f} s after the start")
    return 0


if __name__ == "__main__":
    sys.exit(main())
