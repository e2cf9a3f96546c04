#!/usr/bin/python3
"""The built program as a user meets it: in an X server (Xvfb) with a window
manager (openbox), driven by real X input (xdotool), read through
screenshots (ImageMagick's import), window properties (xprop, xwininfo) and
the accessibility tree (AT-SPI, through pyatspi).

usage: e2e.py --program BIN --replay RASTER-REPLAY --desktop-file FILE --workdir DIR SCENARIO

Each scenario starts its own X server, buses and window manager, runs the
program, and ends by closing its window the way a window manager does: the
program must then exit with code 0. Every process started here is ended on
the way out, whatever happens.
"""

import os
import re
import sys

from zeichnen_test.atspi import Accessibility
from zeichnen_test.facts import (BUTTONS, CAPTION, FIELD_TEXTS, FIELDS, FORM, GROUP, GROUP_BOUNDS, KINDS,
                                 SELECTED_KIND, SURFACE, SURFACE_NAME, TAB_ORDER, TITLE)
from zeichnen_test.figures import dreieck, kreis, quadrat, rechteck
from zeichnen_test.images import compare
from zeichnen_test.processes import run_bounded
from zeichnen_test.scenarios import FIGURES, MESSAGE_CASES, answer_bad_input, clear_and_undo, draw_each
from zeichnen_test.session import DesktopSession, run_main
from zeichnen_test.waits import Failure, check, wait_for


class Session(DesktopSession):
    """An X server with a window manager, a session bus and the
    accessibility bus, and the program in it."""

    def __init__(self, args, screen=(1280, 1024), scale=None):
        super().__init__(args, scale)
        self.screen = screen
        self.window = None

    # ---- start-up

    def start(self):
        env = self.fresh_env()
        read_fd, write_fd = os.pipe()
        # Only the abstract socket, no lock file: nothing in /tmp that a
        # killed server would leave behind.
        self.spawn(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % self.screen,
                    "-dpi", "96", "-nolisten", "tcp", "-nolisten", "unix", "-nolock", "-noreset"], env, "xvfb",
                   pass_fds=(write_fd,))
        os.close(write_fd)
        env["DISPLAY"] = ":" + self.read_line(read_fd, "Xvfb's display number")
        self.env = env
        self.start_buses(env)
        self.spawn(["openbox", "--sm-disable"], env, "openbox")
        wait_for("the window manager", lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"))

    def start_program(self):
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "xcb"
        self.launch(env)
        self.window = wait_for(f"the window {CAPTION!r} mapped", lambda: self.visible_window(f"^{CAPTION}$"))
        self.a11y = Accessibility(self.program.pid)
        return self.window

    def visible_window(self, name_pattern):
        self.check_running()
        # Exit code 1 is "none found".
        r = run_bounded(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(self.program.pid),
                         "--name", name_pattern], 15, env=self.env, capture_output=True)
        ids = r.stdout.split()
        check(len(ids) <= 1, f"{len(ids)} windows match {name_pattern}")
        return int(ids[0]) if ids else None

    # ---- reading

    def geometry(self, wid):
        """(x, y, width, height, map state) of a window's client area on the screen."""
        info = self.x("xwininfo", "-id", str(wid))
        field = lambda name: re.search(name + r":\s+(\S+)", info).group(1)
        return (int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
                int(field("Width")), int(field("Height")), field("Map State"))

    def outer_geometry(self, wid):
        """(x, y, width, height) of a window with the frame its window manager gave it."""
        x, y, w, h, _ = self.geometry(wid)
        left, right, top, bottom = (int(v) for v in self.property(wid, "_NET_FRAME_EXTENTS").split(","))
        return x - left, y - top, w + left + right, h + top + bottom

    def property(self, wid, name):
        out = self.x("xprop", "-id", str(wid), name).strip()
        # NAME(TYPE) = value, or for a window NAME(WINDOW): window id # 0x...
        m = re.match(re.escape(name) + r"\(\w+\)(?: = |: )(.*)$", out, re.S)
        check(m, f"{name} is not set: {out}")
        return m.group(1).strip()

    screenshot = DesktopSession.x_screenshot

    def client_origin(self):
        x, y, _, _, state = self.geometry(self.window)
        check(state == "IsViewable", f"the window is {state}")
        return x, y

    # ---- input

    def click(self, lx, ly, button=1):
        """Clicks at a point of the client area given in pixels at 96 dpi."""
        x, y = self.client_origin()
        at = (x + lx * self.scale, y + ly * self.scale)
        self.x("xdotool", "mousemove", str(at[0]), str(at[1]))
        wait_for(f"the pointer at {at}", lambda: self.pointer() == at)
        self.x("xdotool", "click", str(button))

    def pointer(self):
        out = self.x("xdotool", "getmouselocation", "--shell")
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    def key(self, *keys):
        self.x("xdotool", "key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.x("xdotool", "type", "--delay", "15", "--", text)

    def box(self, node):
        """Where an accessible object is in the client area, in pixels at 96 dpi
        (Qt reports positions on the screen in those pixels)."""
        ex = node.queryComponent().getExtents(self.a11y.pyatspi.DESKTOP_COORDS)
        x, y = self.client_origin()
        return (ex.x - int(x / self.scale + 0.5), ex.y - int(y / self.scale + 0.5), ex.width, ex.height)

    # ---- dialogs

    def expect_message(self, text, close_key):
        """The message dialog: caption, text, no icon, one OK button; then closes it with a key."""
        wid = wait_for(f"a dialog {TITLE!r}", lambda: self.visible_window(f"^{TITLE}$"))
        caption = self.property(wid, "_NET_WM_NAME")
        check(caption == f'"{TITLE}"', "dialog caption: " + caption)
        self.expect_modal(wid)
        self.check_dialog_content(text)
        wait_for("the dialog to have the keyboard focus", lambda: int(self.x("xdotool", "getwindowfocus").strip()) == wid)
        self.key(close_key)
        wait_for(f"{close_key} to close the dialog", lambda: self.visible_window(f"^{TITLE}$") is None)
        wait_for("the dialog gone from the accessibility tree", lambda: self.a11y.dialog() is None)

    def expect_modal(self, wid):
        check("_NET_WM_STATE_MODAL" in self.property(wid, "_NET_WM_STATE"), "the dialog is not modal")

    def expect_no_message(self):
        check(self.visible_window(f"^{TITLE}$") is None, "a dialog is open")

    # ---- the end

    def close_window(self):
        """Closes the window as a window manager does (WM_DELETE_WINDOW); the program must exit with 0."""
        self.x("wmctrl", "-i", "-c", hex(self.window))
        self.expect_exit_0("its window was closed")


# --------------------------------------------------------------- scenarios

def scenario_start(s):
    """Start state: title, window class, layout, texts, focus order, a white surface."""
    s.start_program()
    # The caption alone, as the window manager gets it: Qt's X plugin would
    # append an application display name here, where no in-process check sees it.
    check(s.property(s.window, "_NET_WM_NAME") == f'"{CAPTION}"', "title: " + s.property(s.window, "_NET_WM_NAME"))
    # Task bars pair the window with the installed desktop entry through its class.
    entry = dict(line.split("=", 1) for line in open(s.args.desktop_file, encoding="utf-8")
                 if "=" in line and not line.startswith("#"))
    stem = os.path.basename(s.args.desktop_file).rsplit(".desktop", 1)[0]
    wm_class = s.property(s.window, "WM_CLASS")
    check(wm_class == f'"{stem}", "{entry["StartupWMClass"].strip()}"', f"WM_CLASS {wm_class} does not match {stem}.desktop")
    # The designed size is the outer one, frame included.
    wait_for("the window at its designed place and outer size",
             lambda: s.outer_geometry(s.window) == FORM)
    s.expect_frame_around_surface()

    a = s.a11y
    frame = a.main_frame()
    rows = ([("image", SURFACE_NAME, SURFACE)]
            + [("push button", name, box) for name, box in BUTTONS.items()]
            + [("text", name, box) for name, box in FIELDS.items()]
            + [("label", name, None) for name in FIELDS]
            + [("panel", GROUP, GROUP_BOUNDS)]
            + [("radio button", name, None) for name in KINDS])
    for role, name, box in rows:
        nodes = [n for n in a.find(frame, role) if n.name == name]
        check(len(nodes) == 1, f"{len(nodes)} accessible {role}s named {name!r}; "
              f"there are {[n.name for n in a.find(frame, role)]}")
        check(a.showing(nodes[0]), f"{role} {name!r} is not showing")
        if box:
            got = s.box(nodes[0])
            check(got == box, f"{role} {name!r} is at {got}, designed at {box}")
    texts = {name: a.text(a.field(name)) for name in FIELDS}
    check(texts == FIELD_TEXTS, f"field texts {texts}")
    checked = [r.name for r in a.find(frame, "radio button") if r.getState().contains(a.pyatspi.STATE_CHECKED)]
    check(checked == [SELECTED_KIND], f"selected items {checked}")

    # Round to the start again.
    order = TAB_ORDER + TAB_ORDER[:1]
    check(a.focused() == order[0], f"the focus starts on {a.focused()!r}")
    for want in order[1:]:
        s.key("Tab")
        wait_for(f"Tab to move the focus to {want!r}", lambda: a.focused() == want)

    s.expect_surface([], "a white surface")
    s.close_window()


def scenario_figures(s):
    """One figure of each kind, each added to what is already there."""
    s.start_program()
    draw_each(s, FIGURES)
    s.close_window()


def scenario_messages(s):
    """Bad input is answered with a message, and nothing is drawn."""
    s.start_program()
    answer_bad_input(s, MESSAGE_CASES)
    # The window still takes input after the messages.
    s.draw("Quadrat", 10, 20, 30, "")
    s.expect_surface(quadrat(10, 20, 30), "the square drawn after the messages")
    s.close_window()


def scenario_clear_undo(s):
    """Draw, clear, undo, undo: the second undo is refused."""
    s.start_program()
    s.draw("Kreis", 20, 20, 100)
    s.draw("Rechteck", 150, 60, 200, 100)
    shown = kreis(20, 20, 100) + rechteck(150, 60, 200, 100)
    s.expect_surface(shown, "a circle and a rectangle")
    clear_and_undo(s, shown)
    s.close_window()


def scenario_cover_minimise(s):
    """Covering, uncovering, minimising and restoring keep the picture."""
    s.start_program()
    s.draw("Dreieck", 50, 40, 300, 250)
    s.draw("Kreis", 300, 100, 250)
    shown = dreieck(50, 40, 300, 250) + kreis(300, 100, 250)
    s.expect_surface(shown, "a triangle and a circle")
    want = s.expected(shown)

    x, y = s.client_origin()
    cover = s.spawn(["xmessage", "-geometry", "500x300+%d+%d" % (x + 200, y + 60), "davor"], s.env, "xmessage")
    wait_for("the covering window", lambda: s.x("xdotool", "search", "--onlyvisible", "--class", "Xmessage").strip())
    wait_for("the surface covered", lambda: compare(want, s.surface()) is not None)
    cover.terminate()
    wait_for("xmessage to end", lambda: cover.poll() is not None)
    s.expect_surface(shown, "the figures again after uncovering")

    s.x("xdotool", "windowminimize", str(s.window))
    wait_for("the window minimised", lambda: s.geometry(s.window)[4] == "IsUnMapped")
    check("_NET_WM_STATE_HIDDEN" in s.property(s.window, "_NET_WM_STATE"), "the window manager does not show it hidden")
    s.x("wmctrl", "-i", "-a", hex(s.window))
    wait_for("the window restored", lambda: s.geometry(s.window)[4] == "IsViewable")
    s.expect_surface(shown, "the figures again after restoring")
    s.close_window()


def scenario_resize(s):
    """A window smaller than its controls scrolls; nothing in it moves."""
    s.start_program()
    s.draw("Quadrat", 5, 5, 60)
    shown = quadrat(5, 5, 60)
    s.expect_surface(shown, "a square")
    x, y, w, h, _ = s.geometry(s.window)
    before = s.screenshot().crop(x, y, w, h)
    bars = lambda: [b for b in s.a11y.find(s.a11y.main_frame(), "scroll bar") if s.a11y.showing(b)]
    check(not bars(), "scroll bars before the window was made smaller")

    s.x("xdotool", "windowsize", str(s.window), "300", "200")
    wait_for("the window 300x200", lambda: s.geometry(s.window)[2:4] == (300, 200))
    shown_bars = wait_for("two scroll bars", lambda: len(bars()) == 2 and bars())
    # The viewport ends where the vertical bar begins and above the horizontal one.
    extents = [b.queryComponent().getExtents(s.a11y.pyatspi.DESKTOP_COORDS) for b in shown_bars]
    vertical = min(extents, key=lambda e: e.width)
    horizontal = max(extents, key=lambda e: e.width)
    view_w, view_h = vertical.x - x, horizontal.y - y
    check(0 < view_w < 300 and 0 < view_h < 200, f"viewport {view_w}x{view_h}")

    def unmoved():
        nx, ny, _, _, _ = s.geometry(s.window)
        now = s.screenshot().crop(nx, ny, view_w, view_h)
        return now.rgb == before.crop(0, 0, view_w, view_h).rgb

    wait_for("the visible part to look as before", unmoved, timeout=10)

    s.x("xdotool", "windowsize", str(s.window), str(w), str(h))
    wait_for(f"the window {w}x{h} again", lambda: s.geometry(s.window)[2:4] == (w, h))
    wait_for("the scroll bars gone", lambda: not bars())
    wait_for("the whole window to look as before",
             lambda: s.screenshot().crop(*s.geometry(s.window)[:2], w, h).rgb == before.rgb, timeout=10)
    s.expect_surface(shown, "the square after resizing back")
    s.close_window()


def scenario_scale2(s):
    """At twice the pixel density the surface has twice the pixels, and the
    figures are drawn in those pixels."""
    s.start_program()
    # The window manager's frame is drawn in device pixels; an odd border
    # has no exact size in the program's pixels, so each side may be one
    # device pixel off for each of its two borders.
    designed = tuple(2 * v for v in FORM)
    near = lambda g: all(abs(a - b) <= 2 for a, b in zip(g, designed))
    try:
        wait_for("the window at twice its designed place and outer size",
                 lambda: near(s.outer_geometry(s.window)), timeout=10)
    except Failure as e:
        raise Failure(f"{e}: the window's outer geometry is {s.outer_geometry(s.window)}, not {designed}")
    s.expect_frame_around_surface()
    s.expect_surface([], "a white 1200x800 surface")
    s.draw("Rechteck", 10, 20, 100, 50)
    s.draw("Kreis", 700, 300, 400)
    s.expect_surface(rechteck(10, 20, 100, 50) + kreis(700, 300, 400), "a rectangle and a circle in device pixels")
    s.close_window()


SCENARIOS = {
    "start": (scenario_start, Session),
    "figures": (scenario_figures, Session),
    "messages": (scenario_messages, Session),
    "clear_undo": (scenario_clear_undo, Session),
    "cover_minimise": (scenario_cover_minimise, Session),
    "resize": (scenario_resize, Session),
    "scale2": (scenario_scale2, lambda args: Session(args, screen=(2000, 1500), scale=2)),
}


if __name__ == "__main__":
    sys.exit(run_main(SCENARIOS))
