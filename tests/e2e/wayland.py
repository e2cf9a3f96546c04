#!/usr/bin/python3
"""The built program under Wayland: in weston's headless backend (pixman
renderer, so that it renders at all), with nothing set for Qt by hand, so
that Qt picks its Wayland platform as in a user's Wayland session.

usage: wayland.py --program BIN --replay RASTER-REPLAY --desktop-file FILE --workdir DIR
                  --input-module weston_input.so SCENARIO

Input goes through the compositor: weston_input.so (built from
weston_input.c) gives weston a seat whose pointer and keyboard the test
drives, so weston picks the focus and delivers the events as it does a
user's. Screenshots come from weston's screenshooter (weston --debug), the
window's place from weston's scene graph (weston-debug), the window's
title, application id and parent from the client's own protocol log
(WAYLAND_DEBUG=1), texts and states from the accessibility tree.

Each scenario runs in its own work folder with its own runtime folder and
socket; every wait is bounded, and everything started is ended on any exit.
"""

import os
import re
import sys
import tempfile

from zeichnen_test.atspi import Accessibility
from zeichnen_test.facts import BUTTONS, EINGABEFEHLER, SURFACE, WIDERRUFEN
from zeichnen_test.figures import kreis
from zeichnen_test.images import GREY, WHITE, Image
from zeichnen_test.processes import run_bounded
from zeichnen_test.scenarios import FIGURES
from zeichnen_test.session import DesktopSession, run_main
from zeichnen_test.waits import check, wait_for

import e2e

SCREEN = (1024, 768)
# The window's designed outer size; where the frame is unknown, its client size.
DESIGNED = (767, 460)

# evdev key codes (linux/input-event-codes.h) of the keys the scenarios type.
KEYS = {"Escape": 1, "BackSpace": 14, "Tab": 15, "Return": 28, "ctrl": 29, "-": 12, " ": 57}
KEYS.update({str(d): 2 + (d - 1) % 10 for d in range(10)})
for row, first in (("qwertyuiop", 16), ("asdfghjkl", 30), ("zxcvbnm", 44)):
    KEYS.update({c: first + i for i, c in enumerate(row)})
BTN_LEFT = 272


def read_log(s, name):
    return open(os.path.join(s.workdir, name + ".log"), errors="replace").read()


# weston's X server: weston locks /tmp/.X<n>-lock and binds /tmp/.X11-unix/X<n>,
# paths it lets no one choose; it fails where that folder is missing, and it
# removes a socket it finds there unlocked, another server's too. So weston
# runs in a mount namespace of its own with an empty /tmp, in which each
# display that this machine's /tmp shows taken is locked for weston's own
# pid: it takes none of them, and leaves nothing behind if killed. Clients
# reach XWayland through its abstract socket, which weston takes only where free.
OWN_TMP = "mount -t tmpfs -o mode=1777 tmpfs /tmp && mkdir -m 1777 /tmp/.X11-unix || exit 1\n"


def in_own_tmp(argv):
    taken = set()
    for folder, pattern in (("/tmp", r"\.X(\d+)-lock"), ("/tmp/.X11-unix", r"X(\d+)")):
        if os.path.isdir(folder):
            taken.update(int(m.group(1)) for m in map(re.compile(pattern).fullmatch, os.listdir(folder)) if m)
    locks = "".join(f"printf '%10d\\n' $$ >/tmp/.X{n}-lock\n" for n in sorted(taken))
    # Without --fork: sh, then weston, keep unshare's pid, which the test ends.
    unshare = ["unshare", "--mount"] + (["--map-root-user"] if os.geteuid() != 0 else [])
    return unshare + ["sh", "-c", OWN_TMP + locks + 'exec "$@"', "sh"] + argv


def start_weston(s, xwayland):
    """Starts weston, headless, with the test's seat (and XWayland), in the
    session's own runtime folder, and the buses; sets s.env and s.input."""
    env = s.fresh_env()
    fifo = os.path.join(s.workdir, "input.fifo")
    os.mkfifo(fifo)
    config = os.path.join(s.workdir, "weston.ini")
    with open(config, "w") as f:
        # No panel and a plain background: the screenshots show the window
        # alone; no on-screen keyboard over it.
        f.write("[shell]\npanel-position=none\nbackground-color=0xff808080\n"
                "[input-method]\npath=\n")
    socket = "wayland-zeichnen"
    env["XDG_SESSION_TYPE"] = "wayland"  # as a Wayland session sets it
    weston = ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug", "--idle-time=0",
              f"--width={SCREEN[0]}", f"--height={SCREEN[1]}", f"--socket={socket}", f"--config={config}",
              f"--modules={s.args.input_module}"]
    s.spawn(in_own_tmp(weston + ["--xwayland"]) if xwayland else weston, dict(env, ZEICHNEN_WESTON_INPUT=fifo),
            "weston")
    wait_for("weston's input module", lambda: "weston_input: reading input" in read_log(s, "weston"))
    wait_for("weston's socket", lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], socket)))
    env["WAYLAND_DISPLAY"] = socket
    if xwayland:
        # weston starts XWayland on the first X client; the display is there before.
        display = wait_for("XWayland's display", lambda: re.search(r"xserver listening on display (:\d+)",
                                                                 read_log(s, "weston")))
        env["DISPLAY"] = display.group(1)
    s.env = env
    # weston holds the FIFO open for reading, so this does not block.
    s.input = open(fifo, "w", buffering=1)
    s.start_buses(env)


class WaylandSession(DesktopSession):
    """weston, headless, with a session bus and the accessibility bus, and
    the program in it."""

    def __init__(self, args, decorations=True):
        super().__init__(args)
        self.decorations = decorations
        self.input = None
        self.origin = None

    # ---- start-up

    def start(self):
        start_weston(self, xwayland=False)

    def start_program(self):
        env = dict(self.env)
        env["WAYLAND_DEBUG"] = "1"
        if "ASAN_OPTIONS" in env:
            # Whole stacks, so that the suppressions find Qt's Wayland plugin in them.
            env["ASAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
            env["LSAN_OPTIONS"] = "suppressions=" + os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "lsan-qt-wayland.supp")
        if not self.decorations:
            env["QT_WAYLAND_DISABLE_WINDOWDECORATION"] = "1"
        self.launch(env)
        wait_for("the window 'Zeichenfläche' on the screen", lambda: len(self.toplevels()) == 1)
        self.a11y = Accessibility(self.program.pid)
        self.origin = wait_for("the white surface on the screen", self.find_client_origin)

    def protocol(self):
        """The client's requests: (object, request, arguments) from its WAYLAND_DEBUG log."""
        return re.findall(r"-> (\w+@\d+)\.(\w+)\((.*)\)", read_log(self, "program"))

    # ---- reading

    def toplevels(self):
        """The screen boxes (x, y, width, height) of the program's windows, from weston's scene graph."""
        self.check_running()
        graph = self.x("weston-debug", "scene-graph", timeout=10)
        boxes = []
        for view in re.finditer(r"role xdg_toplevel, PID (\d+),.*?\n\s*position: \((-?\d+), (-?\d+)\) -> "
                                r"\((-?\d+), (-?\d+)\)", graph):
            pid, x0, y0, x1, y1 = (int(v) for v in view.groups())
            if pid == self.program.pid:
                boxes.append((x0, y0, x1 - x0, y1 - y0))
        return boxes

    def main_window(self):
        return max(self.toplevels(), key=lambda b: b[2] * b[3])

    def screenshot(self):
        with tempfile.TemporaryDirectory(dir=self.workdir) as folder:
            self.x("weston-screenshooter", timeout=15, cwd=folder)
            shots = os.listdir(folder)
            check(len(shots) == 1, f"weston-screenshooter wrote {shots}")
            r = run_bounded(["convert", os.path.join(folder, shots[0]), "-alpha", "off", "-depth", "8", "ppm:-"], 30,
                            capture_output=True)
        check(r.returncode == 0, "convert failed: " + r.stderr.decode(errors="replace"))
        return Image.from_ppm(r.stdout)

    def find_client_origin(self):
        """The client area's top-left on the screen: where the white surface
        starts, less the surface's designed place."""
        x0, y0, w, h = self.main_window()
        shot = self.screenshot()
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                if shot.pixel(x, y) == WHITE and shot.pixel(x - 1, y) == GREY and shot.pixel(x, y - 1) == GREY:
                    return x - SURFACE[0], y - SURFACE[1]
        return None

    def client_origin(self):
        return self.origin

    def client_size(self, shot):
        """The extent of the form's grey from the client origin, along a row
        below the controls and a column right of the surface."""
        x, y = self.origin
        w = h = 0
        while shot.pixel(x + w, y + 440) == GREY:
            w += 1
        while shot.pixel(x + 750, y + h) == GREY:
            h += 1
        check(shot.pixel(x - 1, y + 440) != GREY and shot.pixel(x + 750, y - 1) != GREY,
              "the form's grey goes on left of or above the client origin")
        return w, h

    def box(self, node):
        """Where an accessible object is in the client area: relative to the
        main frame, since a Wayland client knows no screen positions."""
        frame = self.a11y.main_frame().queryComponent().getExtents(self.a11y.pyatspi.DESKTOP_COORDS)
        ex = node.queryComponent().getExtents(self.a11y.pyatspi.DESKTOP_COORDS)
        return ex.x - frame.x, ex.y - frame.y, ex.width, ex.height

    # ---- input, through the compositor's seat

    def send(self, *lines):
        self.input.write("".join(line + "\n" for line in lines))

    def click_at(self, x, y):
        self.send(f"move {x} {y}", f"button {BTN_LEFT} 1", f"button {BTN_LEFT} 0")

    def click(self, lx, ly):
        """Clicks at a point of the client area."""
        self.click_at(self.origin[0] + lx, self.origin[1] + ly)

    def key(self, *keys):
        for combo in keys:
            codes = [KEYS[k] for k in combo.split("+")]
            self.send(*[f"key {c} 1" for c in codes], *[f"key {c} 0" for c in reversed(codes)])

    def type_text(self, text):
        self.key(*text)

    # ---- dialogs

    def dialog_titles(self):
        """The titles the program gave its windows, in order, with each window's
        xdg_toplevel and the toplevel it named its parent."""
        titles, parents = {}, {}
        for obj, request, arguments in self.protocol():
            if obj.startswith("xdg_toplevel@") and request == "set_title":
                titles[obj] = arguments.strip('"')
            if obj.startswith("xdg_toplevel@") and request == "set_parent":
                parents[obj] = arguments
        return titles, parents

    def expect_message(self, text, close_key):
        """A second window over the main one: its title, its parent, the
        dialog through the accessibility tree; then closes it with a key."""
        wait_for("a dialog on the screen", lambda: len(self.toplevels()) == 2)
        self.check_dialog_content(text)
        titles, parents = self.dialog_titles()
        main = [obj for obj, title in titles.items() if title == "Zeichenfläche"]
        dialogs = [obj for obj, title in titles.items() if title == "Zeichnen"]
        check(len(main) == 1 and dialogs, f"window titles {titles}")
        check(parents.get(dialogs[-1]) == main[0], f"the dialog's parent is {parents.get(dialogs[-1])}, "
              f"not the main window {main[0]}")
        # Modal: a click on "löschen" in the main window is not taken while
        # the dialog is open. The program takes events in order, so once the
        # dialog has gone the caller's look at the surface shows whether it was.
        self.click_control(BUTTONS["löschen"])
        self.key(close_key)
        wait_for(f"{close_key} to close the dialog", lambda: len(self.toplevels()) == 1)
        wait_for("the dialog gone from the accessibility tree", lambda: self.a11y.dialog() is None)

    # ---- the end

    def close_window(self):
        """Clicks the close button of the window's decoration, which Qt draws."""
        x, y, w, _ = self.main_window()
        self.click_at(x + w - 17, y + 14)
        self.expect_exit_0("the close button of its window was clicked")


def expect_started(s):
    """Title and application id as sent, and the designed sizes."""
    s.start_program()
    requests = s.protocol()
    toplevel = [(obj, args) for obj, request, args in requests if request == "set_app_id"]
    check(toplevel == [(toplevel[0][0], '"zeichnen"')] if toplevel else False,
          f"set_app_id requests {toplevel}, expected one with \"zeichnen\"")
    titles, _ = s.dialog_titles()
    check(titles.get(toplevel[0][0]) == "Zeichenfläche", f"the window's title is {titles.get(toplevel[0][0])!r}")
    stem = os.path.basename(s.args.desktop_file).rsplit(".desktop", 1)[0]
    check(stem == "zeichnen", f"the desktop entry {stem}.desktop does not match the application id")
    shot = s.screenshot()
    client = s.client_size(shot)
    window = s.main_window()
    if s.decorations:
        # Qt draws the frame and knows it: the outer size is the designed one.
        check(window[2:] == DESIGNED, f"the window with its decoration is {window[2:]}, designed {DESIGNED}")
        check(client[0] < DESIGNED[0] and client[1] < DESIGNED[1], f"the client area {client} has no frame around it")
    else:
        # No frame the program knows of: the client area has the designed size.
        check(client == DESIGNED, f"the client area is {client}, designed {DESIGNED}")
    s.expect_frame_around_surface()
    return shot


def save_window_picture(s):
    """The picture for the software centre (src/resources/screenshots/):
    the real window with its decoration, the pointer off it."""
    s.send(f"move {SCREEN[0] - 1} {SCREEN[1] - 1}")
    s.save_picture(s.main_window(), os.path.join(s.workdir, "window.png"))


def scenario_wayland(s):
    """Start, one figure of each kind, a message, clear and undo, close."""
    expect_started(s)
    shown = []
    for i, (kind, fields, calls) in enumerate(FIGURES):
        s.draw(kind, *fields)
        shown += calls
        s.expect_surface(shown, f"{kind} {fields} on top of what was there")
        if i == 3:
            save_window_picture(s)

    s.type_into("x: ", "1x")
    s.click_control(BUTTONS["zeichnen"])
    s.expect_message(EINGABEFEHLER, "Return")
    s.expect_surface(shown, "the figures unchanged after the message")

    s.click_control(BUTTONS["löschen"])
    s.expect_surface([], "a white surface after löschen")
    s.click_control(BUTTONS["löschen widerrufen"])
    s.expect_surface(shown, "the figures back after löschen widerrufen")
    s.click_control(BUTTONS["löschen widerrufen"])
    s.expect_message(WIDERRUFEN, "Escape")
    s.expect_surface(shown, "the figures unchanged after the refusal")
    s.close_window()


def scenario_undecorated(s):
    """Without a frame the program knows of, the client area keeps the designed size."""
    expect_started(s)
    s.draw("Kreis", 40, 30, 120)
    s.expect_surface(kreis(40, 30, 120), "a circle")
    # Nothing in a headless weston asks an undecorated window to close; the
    # test ends it.
    s.program.terminate()


class XWaylandSession(e2e.Session):
    """The X11 scenarios' session with XWayland in weston as the X server;
    weston is its window manager, draws the frames and places the windows."""

    def start(self):
        start_weston(self, xwayland=True)

    screenshot = WaylandSession.screenshot
    # Qt places its windows where it believes weston's frame put them, which
    # is not where it did: positions in the tree hold relative to the window.
    box = WaylandSession.box

    # Input through the compositor, as a user's: XTEST input made inside
    # XWayland would pass weston by, which then never moves the focus.
    send = WaylandSession.send
    click_at = WaylandSession.click_at
    key = WaylandSession.key
    type_text = WaylandSession.type_text

    def click(self, lx, ly):
        x, y = self.client_origin()
        self.click_at(x + lx, y + ly)

    def start_program(self):
        # Mapped is not yet placed: weston frames the window and moves it.
        super().start_program()
        last = {}

        def placed():
            shown = "top-level window 'Zeichenfläche'" in self.x("weston-debug", "scene-graph", timeout=10)
            now = self.geometry(self.window)
            same, last["geometry"] = last.get("geometry") == now, now
            return shown and same

        wait_for("weston to show the window where it placed it", placed)
        return self.window

    def close_window(self):
        """Clicks the close button of the frame weston draws."""
        x, y, w, _, _ = self.geometry(self.window)
        self.click_at(x + w - 14, y - 13)  # the button's middle, right above the client area
        self.expect_exit_0("the close button of its frame was clicked")

    def expect_modal(self, wid):
        # weston's window manager keeps no _NET_WM_STATE_MODAL; it keeps a
        # dialog over the window it is transient for.
        transient = self.property(wid, "WM_TRANSIENT_FOR")
        check(transient.endswith(hex(self.window)), f"the dialog is transient for {transient}, not the window")


SCENARIOS = {
    "wayland": (scenario_wayland, WaylandSession),
    "wayland_undecorated": (scenario_undecorated, lambda args: WaylandSession(args, decorations=False)),
}
# The X11 messages scenario as it is, natively: the four messages, closed by
# Enter and by Escape, typing in between.
SCENARIOS["wayland_messages"] = (e2e.SCENARIOS["messages"][0], WaylandSession)
# The X11 scenarios that do not depend on the window manager's placing,
# framing or minimising, as they are, under XWayland. ("messages" is left
# out: there, keys typed after a dialog has closed no longer reach the
# program, though X's focus is on its window.)
for name in ("figures", "clear_undo"):
    SCENARIOS["xwayland_" + name] = (e2e.SCENARIOS[name][0], XWaylandSession)


if __name__ == "__main__":
    sys.exit(run_main(SCENARIOS, extra_args=[("--input-module", {"required": True})]))
