#!/usr/bin/python3
"""The program with a real screen reader: Orca, with speech-dispatcher and its
dummy output module, in the same X server, session bus and accessibility bus
as the program. Driven from the keyboard as a blind user drives it (real X
key events through xdotool); what Orca says is read from its debug log, whose
SPEECH OUTPUT lines are what the user hears, and compared utterance by
utterance with what each control and each message must be announced as. The
surface takes no focus, so a screen reader reads it on request: its name,
role and description are read through AT-SPI after each command.

usage: screen_reader.py --program BIN --replay RASTER-REPLAY --desktop-file FILE --workdir DIR orca
"""

import json
import os
import re
import sys
import time

from zeichnen_test.facts import EINGABEFEHLER, EMPTY, SURFACE_NAME, UNVOLLSTAENDIG, WIDERRUFEN
from zeichnen_test.session import run_main
from zeichnen_test.timescale import scaled, seconds
from zeichnen_test.waits import Failure, check, wait_for

from e2e import Session

# Orca is idle once its log has not grown for this long; what it says later
# belongs to no step and shows as an extra utterance in the next one.
QUIET = 0.3

# A fresh user's preferences, but without key echo: the typed keys are the
# test's, what matters is what Orca says about the program.
ORCA_SETTINGS = {
    "general": {"enableKeyEcho": False},
    "profiles": {"default": {"profile": ["Default", "default"]}},
    "pronunciations": {},
    "keybindings": {},
}

# Orca opens its debug log block-buffered, and logs everything it does; the
# test reads it while Orca runs, and needs no more than what Orca says and
# the events it gets.
ORCA_CUSTOMIZATIONS = """import orca.debug
orca.debug.debugFile.reconfigure(line_buffering=True)
orca.debug.debugLevel = orca.debug.LEVEL_INFO
"""

# The dummy module speaks into ALSA's null device: the whole chain runs, no
# sound card needed.
SPEECHD_CONF = """AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
"""

UTTERANCE = re.compile(r"^\S+ - SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\{.*\}$")
# Orca was told that the surface's description changed.
DESCRIPTION_CHANGED = "EVENT MANAGER: object:property-change:accessible-description for [image | Zeichenfläche]"


class Maybe(str):
    """An utterance that Orca may leave out, depending on how its events come."""


def variants(wanted):
    """Every utterance list that wanted allows."""
    lists = [[]]
    for w in wanted:
        lists = [v + [str(w)] for v in lists] + (lists if isinstance(w, Maybe) else [])
    return lists


class Orca:
    """speech-dispatcher and Orca in a session; what Orca has said."""

    def __init__(self, session):
        self.session = session
        work = session.workdir
        self.log = os.path.join(work, "orca-debug.log")
        env = dict(session.env)
        # Orca's own words in English, as in the table below; a private
        # configuration for speech-dispatcher and anything else that looks.
        env.update(LANG="C.UTF-8", LANGUAGE="", XDG_CONFIG_HOME=os.path.join(work, "config"),
                   GSETTINGS_BACKEND="memory")
        env.pop("LC_ALL", None)

        os.makedirs(os.path.join(work, "config", "speech-dispatcher"))
        with open(os.path.join(work, "config", "speech-dispatcher", "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF)
        socket = os.path.join(env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        session.spawn(["speech-dispatcher", "--run-single", "--timeout", "0", "--log-dir", work], env,
                      "speech-dispatcher")
        wait_for("speech-dispatcher's socket", lambda: os.path.exists(socket))

        prefs = os.path.join(work, "orca-prefs")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            json.dump(ORCA_SETTINGS, f)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write(ORCA_CUSTOMIZATIONS)
        # Orca refuses to start beside another Orca of the same user, and
        # with --replace kills every one (pgrep -u): the user's own screen
        # reader, another test's. In a PID namespace of its own it sees none;
        # it ends with unshare, which ignores SIGTERM.
        own_pids = ["unshare", "--pid", "--fork", "--kill-child", "--mount-proc"]
        if os.geteuid() != 0:
            own_pids.append("--map-root-user")
        self.process = session.spawn(own_pids + ["orca", "-u", prefs, "--debug-file=" + self.log], env, "orca")
        wait_for("Orca to start", lambda: self.running() and "ORCA: Startup complete" in self.text())
        check("SPEECH: Using speech server factory: speechdispatcherfactory" in self.text(),
              "Orca does not speak through speech-dispatcher; see " + self.log)
        self.heard = len(self.utterances())

    def running(self):
        if self.process.poll() is not None:
            raise Failure(f"Orca exited with {self.process.returncode}; see {self.log}")
        return True

    def text(self):
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def utterances(self):
        return [m.group(1) for m in map(UTTERANCE.match, self.text().splitlines()) if m]

    def told_description_changed(self):
        return self.text().count(DESCRIPTION_CHANGED)

    def wait_quiet(self, what):
        """Until the log has not grown for QUIET seconds."""
        grown = {"size": -1, "at": 0.0}

        def quiet():
            size, now = os.path.getsize(self.log), time.monotonic()
            if size != grown["size"]:
                grown.update(size=size, at=now)
            return self.running() and now - grown["at"] >= scaled(QUIET)

        wait_for(f"Orca to fall silent after {what}", quiet)

    def says(self, what, wanted, action):
        """Runs action; Orca must then say exactly the wanted utterances, in order."""
        action()
        new = lambda: self.utterances()[self.heard:]
        required = min(len(v) for v in variants(wanted))
        try:
            wait_for(f"Orca to say {required} utterances after {what}", lambda: len(new()) >= required)
            self.wait_quiet(what)
        finally:
            said = new()
            self.heard += len(said)
        if said not in variants(wanted):
            n = max(len(wanted), len(said))
            pad = lambda utterances: utterances + [None] * (n - len(utterances))
            shown = [f"{w!r} or nothing" if isinstance(w, Maybe) else repr(w) for w in wanted]
            rows = [f"  {i + 1:2}  {w or '':45} {s!r}" for i, (w, s) in enumerate(zip(pad(shown), pad(said)))]
            raise Failure(f"after {what} and {seconds(scaled(QUIET))} of silence Orca said something else:\n"
                          f"      {'wanted':45} said\n" + "\n".join(rows))


# How Orca announces the program: each control by its name and role on Tab,
# each message by its caption, its text and its button when it opens.
BUTTONS = ["zeichnen", "löschen", "löschen widerrufen"]
# The fields are named by their labels, blanks and all: Orca joins the name
# and the role with a blank of its own, and speaks two blanks as one.
FIELDS = ["x: ", "y", "Breite", "Höhe"]
# Leaving a field whose text Tab had selected.
UNSELECTED = "Text unselected."


def button(name):
    return [f"{name} push button."]


def field(name, text=""):
    """Tab selects a field's whole text: Orca says the selection, then the
    field, then its line with the selection."""
    if not text:
        return [f"{name} text."]
    # Qt 6.4's line edit reports its text attributes as runs of no length,
    # and Orca 43 then reads the line without its last character.
    return [text, "selected", f"{name} text.", f"{text[:-1]} selected."]


def radio_group(item):
    return ["Formling panel.", "Formling.", f"{item}.", "selected radio button"]


def radio_item(item):
    return ["Formling.", f"{item}.", "selected radio button"]


def message(text):
    # The text as it is, blanks and all; a full stop only after a letter.
    return ["alert Zeichnen.", text + ("." if text[-1].isalnum() else ""), "OK push button."]


def back_in_window(control):
    # Orca names the window it comes back to, unless it has taken the window
    # for active already when the activation arrives.
    return [Maybe("Zeichenfläche.")] + control


def scenario_orca(s):
    orca = Orca(s)
    # In a sanitized build: what libdbus keeps of Orca's last questions.
    suppressions = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan-orca.supp")
    s.env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
    orca.says("the program starts", ["Zeichenfläche."] + button("zeichnen"), s.start_program)
    a = s.a11y
    key = lambda *keys: lambda: s.key(*keys)

    def close_message():
        # Qt 6.4's AT-SPI bridge holds each key event until the screen reader
        # has seen it, and leaks one whose widget has gone by then: Return's
        # release comes once the message has gone, as from a slow finger.
        s.x("xdotool", "keydown", "Return")
        wait_for("the message to close", lambda: s.visible_window("^Zeichnen$") is None)
        s.x("xdotool", "keyup", "Return")

    def surface():
        images = a.find(a.main_frame(), "image")
        check(len(images) == 1, f"{len(images)} images in the window")
        return images[0]

    def expect_surface(description):
        node = surface()
        check((node.name, node.getRoleName()) == (SURFACE_NAME, "image"),
              f"the surface is the {node.getRoleName()} {node.name!r}")
        wait_for(f"the surface described as {description!r}", lambda: surface().description == description)

    told = 0  # how often Orca was told that the description changed

    def command(what, changes_picture, wanted=()):
        """Presses the focused button; Orca is told once that the surface's
        description changed if the command changed the picture, else not."""
        nonlocal told
        orca.says(what, list(wanted), key("space"))
        told += changes_picture
        try:
            wait_for(f"Orca to be told of a new description {told} times",
                     lambda: orca.told_description_changed() == told)
        except Failure as e:
            raise Failure(f"after {what}: {e}; it was told {orca.told_description_changed()} times")

    expect_surface(EMPTY)
    # The create event's white fill.
    told = wait_for("Orca told of the description after the start", orca.told_description_changed)

    # Once round the window with Tab, with the start texts in the fields.
    start_texts = ["edtX", "edtY", "edtBreite", ""]
    tour = ([(b, button(b)) for b in BUTTONS[1:]] + [(FIELDS[0], field(FIELDS[0], start_texts[0]))]
            + [(f, [UNSELECTED] + field(f, t)) for f, t in zip(FIELDS[1:], start_texts[1:])]
            + [("the kinds", radio_group("Kreis")), ("zeichnen", button("zeichnen"))])
    for control, wanted in tour:
        orca.says(f"Tab to {control!r}", wanted, key("Tab"))
    # Each field is labelled by the label in front of it, which Orca uses too.
    for name in FIELDS:
        labels = [t.name for r in a.field(name).getRelationSet()
                  if r.getRelationType() == a.pyatspi.RELATION_LABELLED_BY
                  for t in (r.getTarget(i) for i in range(r.getNTargets()))]
        check(labels == [name], f"the field {name!r} is labelled by {labels}")

    # The start texts are no numbers.
    command("zeichnen with the start texts", False, message(EINGABEFEHLER))
    orca.says("closing the message", back_in_window(button("zeichnen")), close_message)
    expect_surface(EMPTY)

    # A rectangle without a height.
    orca.says("Tab to 'löschen'", button("löschen"), key("Tab"))
    orca.says("Tab to 'löschen widerrufen'", button("löschen widerrufen"), key("Tab"))
    for name, text, value in zip(FIELDS, start_texts, ["10", "20", "30", ""]):
        orca.says(f"Tab to {name!r}", field(name, text), key("Tab"))
        if value != text:
            orca.says(f"typing {value!r} over the selection", ["Selection deleted."],
                      lambda: s.x("xdotool", "type", "--delay", "15", "--", value))
        wait_for(f"{name!r} to read {value!r}", lambda: a.text(a.field(name)) == value)
    orca.says("Tab to the kinds", radio_group("Kreis"), key("Tab"))
    orca.says("Down to 'Rechteck'", radio_item("Rechteck"), key("Down"))
    orca.says("Tab to 'zeichnen'", button("zeichnen"), key("Tab"))
    command("zeichnen with no height", False, message(UNVOLLSTAENDIG))
    orca.says("closing the message", back_in_window(button("zeichnen")), close_message)
    expect_surface(EMPTY)

    # A square, four lines in one command; cleared and brought back; then
    # there is nothing to bring back.
    orca.says("Shift+Tab to the kinds", radio_group("Rechteck"), key("shift+Tab"))
    orca.says("Down to 'Quadrat'", radio_item("Quadrat"), key("Down"))
    orca.says("Tab to 'zeichnen'", button("zeichnen"), key("Tab"))
    quadrat = "1 Figur: Quadrat x 10, y 20, Breite 30"
    command("zeichnen", True)
    expect_surface(quadrat)
    orca.says("Tab to 'löschen'", button("löschen"), key("Tab"))
    command("löschen", True)
    expect_surface(EMPTY)
    orca.says("Tab to 'löschen widerrufen'", button("löschen widerrufen"), key("Tab"))
    command("löschen widerrufen", True)
    expect_surface(quadrat)
    command("löschen widerrufen again", False, message(WIDERRUFEN))
    orca.says("closing the message", back_in_window(button("löschen widerrufen")), close_message)
    expect_surface(quadrat)
    check(orca.told_description_changed() == told, "Orca was told of a new description after the refusal")
    s.close_window()


if __name__ == "__main__":
    sys.exit(run_main({"orca": (scenario_orca, Session)}))
