#!/usr/bin/python3
"""The built zeichnen.exe as a Windows user meets it, under wine in an X
server (Xvfb) with a window manager (openbox): driven by X input from
outside (xdotool), read from screenshots (ImageMagick's import) and, for
what only Windows knows (window rectangles, a dialog's texts), by
wininspect.exe run in the same wine session.

usage: e2e_wine.py --program zeichnen.exe --inspect wininspect.exe --replay CMD
                   --session session.sh --desktop-file F --workdir DIR --dpi 96|192 wine

The whole scenario runs in one session: start state, one figure of each
kind, the three messages, clear and undo, minimise and restore, and the
close through the window manager, after which the program must exit with 0.
"""

import os
import re
import subprocess
import sys
import threading
import time

from zeichnen_test.facts import BUTTONS, CAPTION, EMPTY, FIELD_TEXTS, FIELDS, FORM, TITLE, WIDERRUFEN
from zeichnen_test.figures import ONE_OF_EACH, dreieck
from zeichnen_test.images import GREY
from zeichnen_test.processes import run_bounded
from zeichnen_test.scenarios import MESSAGE_CASES, answer_bad_input, clear_and_undo, draw_each
from zeichnen_test.session import DesktopSession, run_main
from zeichnen_test.timescale import scaled
from zeichnen_test.waits import Failure, ProgramGone, check, wait_for

# wine as every test here starts it (see wine.sh)
WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine.sh")

APPLICATION_CLASS = "zeichnen.Application"
ADDR_NO_RANDOMIZE = 0x0040000  # <linux/personality.h>


class WineSession(DesktopSession):
    """The program under wine in its own X server, wine prefix and window manager."""

    def __init__(self, args):
        super().__init__(args, scale=args.dpi // 96)
        self.workdir = os.path.abspath(args.workdir)
        self.xid = None
        self.app_xid = None
        self.startup = None
        self.inspect_errors = ""

    # ---- start-up and the end

    def start(self):
        subprocess.run(["rm", "-rf", self.workdir], check=True)
        os.makedirs(self.workdir)
        env = {k: v for k, v in os.environ.items() if not k.startswith(("DBUS_", "WAYLAND")) and k != "DISPLAY"}
        env["ZEICHNEN_WINE_SCREEN"] = "1280x1024" if self.scale == 1 else "2000x1500"
        r = run_bounded([self.args.session, "start", self.workdir, str(self.args.dpi), "managed"], 300, env=env,
                        stdout=subprocess.DEVNULL)
        check(r.returncode == 0, "the wine session did not start")
        env.update(DISPLAY=open(os.path.join(self.workdir, "display")).read().strip(),
                   WINEPREFIX=os.path.join(self.workdir, "prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d")
        self.env = env
        self.spawn(["openbox", "--sm-disable"], env, "openbox")
        wait_for("the window manager", lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def stop(self):
        run_bounded([self.args.session, "stop", self.workdir], 120)

    # ---- the Windows side, through wininspect

    def inspect(self, *argv):
        if self.program and self.program.poll() is not None:
            raise ProgramGone(f"the program exited with {self.program.returncode}")
        r = run_bounded([WINE, self.args.inspect, *argv], 30, env=self.env, capture_output=True)
        self.inspect_errors = r.stderr.decode("utf-8", errors="replace").strip()
        return r.returncode, r.stdout.decode("utf-8", errors="replace")

    def no_window(self, caption, code):
        """Why wininspect found no window of that caption: its exit code (1 is
        "none visible", anything else wine's), what it said, and the top-level
        windows there are now, hidden ones too."""
        said = self.inspect_errors
        _, windows = self.inspect("top", "all")
        return (f"no window {caption!r} (wininspect exited with {code}{': ' + said if said else ''}); "
                f"top-level windows now:\n{windows}")

    def top(self):
        """The visible top-level windows but the application's own (which only
        holds the task bar button, see task_bar): caption -> (class, outer
        rect, client rect, state, dpi, scroll bars)."""
        windows = {}
        code, out = self.inspect("top")
        if code != 0:
            raise Failure(f"wininspect top exited with {code}{': ' + self.inspect_errors if self.inspect_errors else ''}")
        for line in out.splitlines():
            f = line.split("\t")
            if f[1] == APPLICATION_CLASS:
                continue
            windows[f[2]] = (f[1], tuple(map(int, f[3].split())), tuple(map(int, f[4].split())), f[5], int(f[6]),
                             f[7])
        return windows

    def application(self):
        """The application's window, in the same form as top's."""
        for line in self.inspect("top", "all")[1].splitlines():
            f = line.split("\t")
            if f[1] == APPLICATION_CLASS:
                return (f[1], tuple(map(int, f[3].split())), tuple(map(int, f[4].split())), f[5])
        return (None, None, None, "gone")

    def task_bar(self):
        """What a task bar shows: the names of the managed X windows that do
        not ask to be left out of it."""
        clients = self.x("xprop", "-root", "_NET_CLIENT_LIST").split("#", 1)[-1]
        names = []
        for xid in re.findall(r"0x[0-9a-f]+", clients):
            if "_NET_WM_STATE_SKIP_TASKBAR" not in self.x("xprop", "-id", xid, "_NET_WM_STATE"):
                names.append((int(xid, 16), self.x("xprop", "-id", xid, "_NET_WM_NAME").split("=", 1)[-1].strip()))
        return names

    def children(self, caption, cls=""):
        code, out = self.inspect("children", caption, *([cls] if cls else []))
        if code != 0:
            raise Failure(self.no_window(caption, code))
        rows = []
        for line in out.splitlines():
            f = line.split("\t")
            rows.append({"class": f[1], "id": int(f[2]), "text": f[3], "rect": tuple(map(int, f[4].split())),
                         "visible": f[5].startswith("visible"), "icon": f[5].endswith(" icon"),
                         "icon place": "icon" in f[5]})
        return rows

    def accessible(self, caption):
        """What oleacc gives for each child window: (class, text, name, role text)."""
        code, out = self.inspect("names", caption)
        if code != 0:
            raise Failure(self.no_window(caption, code))
        return [tuple(f[1:4] + f[5:6]) for f in (line.split("\t") for line in out.splitlines())]

    def expect_accessible_names(self):
        """Each field is named by its label, blanks kept, never by its own
        text; the surface by its name."""
        children = self.accessible(CAPTION)
        fields = [(name, role) for cls, _, name, role in children if cls == "Edit"]
        check(fields == [(label, "text") for label in FIELDS], f"the fields are named {fields}")
        surface = [name for cls, _, name, _ in children if cls == "zeichnen.Image"]
        check(surface == [CAPTION], f"the surface is named {surface}")

    def window(self):
        return self.top().get(CAPTION)

    # ---- the program

    def start_program(self):
        self.program_log = os.path.join(self.workdir, "program.log")
        self.program = self.spawn([WINE, self.args.program], self.env, "program")
        started = time.monotonic()
        wait_for(f"the window {CAPTION!r}", self.window)
        self.startup = time.monotonic() - started
        self.xid = wait_for("its X window", lambda: self.x_window("^" + CAPTION + "$"))
        # The process wine.sh made (setarch and wine exec in its place) runs
        # with the fixed layout that keeps wine's own addresses free, where
        # this machine allows it.
        fixable = subprocess.run(["setarch", os.uname().machine, "--addr-no-randomize", "true"],
                                 stderr=subprocess.DEVNULL).returncode == 0
        with open(f"/proc/{self.program.pid}/personality") as f:
            fixed = int(f.read(), 16) & ADDR_NO_RANDOMIZE
        check(fixed or not fixable, "the program runs with a randomised address space")

    def x_window(self, pattern, besides=None):
        r = run_bounded(["xdotool", "search", "--onlyvisible", "--name", pattern], 15, env=self.env,
                        capture_output=True)
        ids = [i for i in r.stdout.split() if int(i) != besides]
        return int(ids[-1]) if ids else None

    def client(self):
        """The client area's origin and size on the screen."""
        window = self.window()
        if not window:
            raise Failure(f"no visible window {CAPTION!r}; top-level windows now:\n{self.inspect('top', 'all')[1]}")
        _, _, client, state, _, _ = window
        check(state == "normal", f"the window is {state}")
        return client

    def client_origin(self):
        x, y, _, _ = self.client()
        return x, y

    screenshot = DesktopSession.x_screenshot

    def expect_in_place(self, calls):
        """The surface shows what the calls draw, at its place: the form's grey
        right left of and above it."""
        self.expect_surface(calls, "the figures in their place")
        left, top, w, h = self.surface_box()
        shot = self.screenshot()
        off = [p for p in [(left - 1, top + i) for i in range(h)] + [(left + i, top - 1) for i in range(w)]
               if shot.pixel(*p) != GREY]
        check(not off, f"{len(off)} pixels left of and above the surface are not the form's grey")

    # ---- input from outside

    def click(self, lx, ly):
        """A click at a point of the client area in pixels at 96 dpi."""
        x, y, _, _ = self.client()
        at = (x + lx * self.scale, y + ly * self.scale)
        self.x("xdotool", "mousemove", str(at[0]), str(at[1]))
        self.x("xdotool", "click", "1")

    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def field_texts(self):
        """The four fields' texts, in their order on the form."""
        edits = sorted((c for c in self.children(CAPTION) if c["class"] == "Edit"), key=lambda c: c["rect"][1])
        return [e["text"] for e in edits]

    def type_into(self, field, text):
        index = list(FIELDS).index(field)
        self.click_control(FIELDS[field])
        # Ctrl+A selects nothing in an edit control of the old controls.
        self.key("End", "shift+Home", "Delete")
        if text:
            self.x("xdotool", "type", "--delay", "15", "--", text)
        wait_for(f"{field} to read {text!r}", lambda: self.field_texts()[index] == text)

    def choose(self, kind):
        item = [c for c in self.children(CAPTION) if c["class"] == "Button" and c["text"] == kind]
        check(len(item) == 1, f"{len(item)} items {kind!r}")
        x, y, _, _ = self.client()
        left, top, _, height = item[0]["rect"]
        self.click((left - x) / self.scale + 8 // self.scale, (top - y + height // 2) / self.scale)

    # ---- messages

    def expect_message(self, text, close_key):
        """The message: a top-level window captioned "Zeichnen" with the text
        exactly, no icon, one OK button; closed with a key."""
        dialog = wait_for(f"a window {TITLE!r}", lambda: self.top().get(TITLE))
        check(dialog[0] == "#32770", f"the message is a {dialog[0]}, no dialog")
        parts = [c for c in self.children(TITLE, dialog[0]) if c["visible"]]
        texts = [c["text"] for c in parts if c["class"] == "Static" and not c["icon place"]]
        check(texts == [text], f"the message shows {texts!r}, expected {[text]!r}")
        check(not any(c["icon"] for c in parts), "the message shows an icon")
        buttons = [c["text"] for c in parts if c["class"] == "Button"]
        check(buttons == ["OK"], f"the message's buttons are {buttons!r}")
        xid = wait_for("its X window", lambda: self.x_window("^" + TITLE + "$", besides=self.app_xid))
        wait_for("the message to have the keyboard focus", lambda: int(self.x("xdotool", "getwindowfocus").strip()) == xid)
        self.key(close_key)
        wait_for(f"{close_key} to close the message", lambda: TITLE not in self.top())

    def expect_task_bar(self):
        """One task bar button, the application's, named by its title; the
        form's caption only in its own title bar."""
        buttons = self.task_bar()
        check([name for _, name in buttons] == [f'"{TITLE}"'], f"the task bar shows {buttons}")
        check(buttons[0][0] != self.xid, "the form has the task bar button")
        self.app_xid = buttons[0][0]

    def expect_no_message(self):
        check(TITLE not in self.top(), "a message is open")

    def close(self):
        """Closes the window as a window manager does; the program must exit with 0."""
        self.x("wmctrl", "-i", "-c", hex(self.xid))
        self.expect_exit_0("its window was closed")


PHASE = {"since": time.monotonic()}


def phase(name):
    now = time.monotonic()
    print(f"{name}: {now - PHASE['since']:.1f} s", flush=True)
    PHASE["since"] = now


def picture_for_screen_readers(s):
    """The picture as a screen reader reads it from another process: role
    graphic, its name, the figures as its description, and one description
    change event after each command that changed it (none for the refused
    undo). Ends with a white surface."""
    listener = subprocess.Popen([WINE, s.args.inspect, "listen", CAPTION], env=s.env, stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    lines = []
    # One line per event; wine's C runtime ends them with CR LF.
    reader = threading.Thread(target=lambda: [lines.append(line.strip()) for line in listener.stdout], daemon=True)
    reader.start()

    def events():
        return lines.count(b"description")

    def reads(description):
        code, out = s.inspect("picture", CAPTION)
        check(code == 0, "no accessible object for the picture")
        role, role_text, name, said = out.rstrip("\r\n").split("\t")
        check((role, role_text, name) == ("40", "graphic", CAPTION), f"the picture is {role_text} {name!r}")
        return said == description

    # A triangle: three lines, one event.
    figure, figure_text = dreieck(10, 20, 30, 40), "1 Figur: Dreieck x 10, y 20, Breite 30, Höhe 40"
    try:
        wait_for("the listener", lambda: b"ready" in lines)
        check(reads(EMPTY), f"the empty picture is not described as {EMPTY}")
        steps = [(lambda: s.draw("Dreieck", 10, 20, 30, 40), figure, figure_text, "a triangle drawn"),
                 (lambda: s.click_control(BUTTONS["löschen"]), [], EMPTY, "the picture cleared"),
                 (lambda: s.click_control(BUTTONS["löschen widerrufen"]), figure, figure_text, "undone")]
        for count, (command, calls, description, what) in enumerate(steps, 1):
            command()
            s.expect_surface(calls, what)
            wait_for(f"event {count}, after {what}", lambda: events() >= count)
            wait_for(f"the description after {what}", lambda: reads(description))
        # Refused: nothing changes, no event; the clear after it is the fourth.
        s.click_control(BUTTONS["löschen widerrufen"])
        s.expect_message(WIDERRUFEN, "Return")
        check(reads(figure_text), "the description changed with the refusal")
        s.click_control(BUTTONS["löschen"])
        s.expect_surface([], "the picture cleared after the refusal")
        wait_for("the description after the clear", lambda: reads(EMPTY))
        wait_for("event 4, after the clear", lambda: events() >= 4)
    finally:
        listener.stdin.close()
        listener.wait(timeout=scaled(30))
        reader.join(timeout=scaled(30))
    check(events() == 4, f"{events()} description change events for three changes and a refusal, then a clear")


def restore_by_activating_the_form(s, shown):
    """Minimised, then the form's own window activated, not the task bar
    button: through the window manager (as a pager or a window list does) and
    through Windows (as a script or another program may). Each time the
    application comes back with it, and the form shows its picture, not a
    black or minimised frame."""
    for route, activate in [("the window manager", lambda: s.x("wmctrl", "-i", "-a", hex(s.xid))),
                            ("Windows", lambda: check(s.inspect("activate", CAPTION)[0] == 0, "no form to activate"))]:
        s.x("xdotool", "windowminimize", str(s.xid))
        wait_for("the application minimised", lambda: s.application()[3] == "min")
        wait_for("the form gone with it", lambda: not s.window() or s.window()[3] == "min")
        activate()
        wait_for(f"the form restored, activated through {route}", lambda: s.window() and s.window()[3] == "normal")
        wait_for("the application restored with it", lambda: s.application()[3] == "normal")
        s.expect_surface(shown, f"the figures again after activating the minimised form through {route}")
        s.expect_task_bar()


def message_owned_by_the_form(s, shown):
    """A message is the form's: transient for its X window, and while it is
    open a click on the form's "löschen" does nothing."""
    s.click_control(BUTTONS["löschen widerrufen"])
    wait_for(f"a window {TITLE!r}", lambda: s.top().get(TITLE))
    xid = wait_for("its X window", lambda: s.x_window("^" + TITLE + "$", besides=s.app_xid))
    transient = s.x("xprop", "-id", str(xid), "WM_TRANSIENT_FOR")
    check(re.search(r"window id # (0x[0-9a-f]+)", transient) and int(transient.split("#")[-1], 16) == s.xid,
          f"the message is not transient for the form: {transient.strip()}")
    s.click_control(BUTTONS["löschen"])
    s.expect_message(WIDERRUFEN, "Return")
    s.expect_surface(shown, "the figures unchanged after a click on löschen while the message was open")


def save_window_picture(s):
    """The picture for the docs (scripts/screenshots.sh): the form with the
    window manager's frame, the pointer off it."""
    s.x("xdotool", "mousemove", "0", "0")
    frame = s.x("xprop", "-id", str(s.xid), "_NET_FRAME_EXTENTS")
    extents = [int(v) for v in re.findall(r"\d+", frame.split("=", 1)[-1])] if "=" in frame else [0, 0, 0, 0]
    left, right, top, bottom = extents
    info = s.x("xwininfo", "-id", str(s.xid))
    at = {k: int(v) for k, v in re.findall(r"(Absolute upper-left [XY]|Width|Height):\s+(-?\d+)", info)}
    box = (at["Absolute upper-left X"] - left, at["Absolute upper-left Y"] - top,
           at["Width"] + left + right, at["Height"] + top + bottom)
    s.save_picture(box, os.path.join(s.workdir, "window.png"))


def scenario(s):
    s.start_program()
    k = s.scale
    # Start: title, place and outer size as designed (scaled), the dpi, a white surface in grey.
    check(s.x("xprop", "-id", str(s.xid), "_NET_WM_NAME").split("=", 1)[1].strip() == f'"{CAPTION}"',
          "the window manager's title is not " + CAPTION)
    cls, outer, client, _, dpi, bars = s.window()
    check(bars == "", f"scroll bars {bars!r} at the designed size")
    check(cls == "zeichnen.Form", f"window class {cls}")
    s.expect_task_bar()
    check(dpi == s.args.dpi, f"the system is at {dpi} dpi")
    check(outer == tuple(k * v for v in FORM), f"outer rectangle {outer}")
    s.expect_frame_around_surface()
    check(s.field_texts() == list(FIELD_TEXTS.values()), f"field texts {s.field_texts()}")
    s.expect_accessible_names()
    picture_for_screen_readers(s)

    phase("start")
    # One figure of each kind, each on top of what was there.
    shown = draw_each(s, ONE_OF_EACH)
    save_window_picture(s)

    phase("figures")
    # Clear and undo; the second undo is refused.
    clear_and_undo(s, shown)

    phase("clear and undo")
    # A bad number and a missing height, each message closed by a key:
    # nothing drawn, the fields as typed.
    answer_bad_input(s, [case for case in MESSAGE_CASES if case[0] in ("bad x", "Rechteck without height")], shown)
    message_owned_by_the_form(s, shown)

    phase("messages")
    # Minimise and restore keep the picture.
    # Minimising the form minimises the application, whose task bar button
    # restores both.
    s.x("xdotool", "windowminimize", str(s.xid))
    wait_for("the application minimised", lambda: s.application()[3] == "min")
    wait_for("the form gone with it", lambda: not s.window() or s.window()[3] == "min")
    s.x("wmctrl", "-i", "-a", hex(s.app_xid))
    wait_for("the window restored", lambda: s.window() and s.window()[3] == "normal")
    check(s.application()[3] == "normal", "the application is still minimised")
    s.expect_surface(shown, "the figures again after restoring")
    s.expect_task_bar()
    restore_by_activating_the_form(s, shown)

    phase("minimise and restore")
    # Smaller than its controls, the window scrolls; back at its size, nothing has moved.
    _, _, (_, _, width, height), _, _, _ = s.window()
    s.x("xdotool", "windowsize", str(s.xid), str(300 * k), str(200 * k))
    wait_for("both scroll bars in the small window", lambda: s.window()[5] == "hv")
    s.x("xdotool", "windowsize", str(s.xid), str(width), str(height))
    wait_for("the scroll bars gone again", lambda: s.window()[5] == "")
    s.expect_in_place(shown)
    phase("scrolling")
    s.close()
    phase("close")


def scenario_wine(s):
    try:
        scenario(s)
    finally:
        s.stop()
    print(f"the window came up {s.startup:.2f} s after the start")


if __name__ == "__main__":
    sys.exit(run_main({"wine": (scenario_wine, WineSession)},
                      extra_args=[("--inspect", {"required": True}), ("--session", {"required": True}),
                                  ("--dpi", {"type": int, "default": 96})]))
