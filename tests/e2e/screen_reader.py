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
import subprocess
import sys
import time

from desktop import EINGABEFEHLER, TIMEOUT, UNVOLLSTAENDIG, WIDERRUFEN, Failure, check, run_scenario, wait_for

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

# Orca opens its debug log block-buffered; the test reads it while Orca runs.
ORCA_CUSTOMIZATIONS = "import orca.debug\norca.debug.debugFile.reconfigure(line_buffering=True)\n"

# The dummy module speaks into ALSA's null device: the whole chain runs, no
# sound card needed.
SPEECHD_CONF = """AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
"""

UTTERANCE = re.compile(r"^\S+ - SPEECH OUTPUT: '(.*)'(?: voice=\S+)?\{.*\}$")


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
        self.process = session.spawn(["orca", "--replace", "-u", prefs, "--debug-file=" + self.log], env, "orca")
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

    def quiet(self):
        """True once the log has not grown for QUIET seconds."""
        size = os.path.getsize(self.log)
        time.sleep(QUIET)
        return self.running() and os.path.getsize(self.log) == size

    def says(self, what, wanted, action):
        """Runs action; Orca must then say exactly the wanted utterances, in order."""
        action()
        new = lambda: self.utterances()[self.heard:]
        try:
            wait_for(f"Orca to say {len(wanted)} utterances after {what}", lambda: len(new()) >= len(wanted))
            wait_for(f"Orca to fall silent after {what}", self.quiet)
        finally:
            said = new()
            self.heard += len(said)
        if said != wanted:
            rows = [f"  {i + 1:2}  {w!r:45} {s!r}" for i, (w, s) in
                    enumerate(zip(wanted + [None] * len(said), said + [None] * len(wanted)))
                    if i < max(len(wanted), len(said))]
            raise Failure(f"after {what} Orca said something else:\n      {'wanted':45} said\n" + "\n".join(rows))


# How Orca announces the program: each control by its name and role on Tab,
# each message by its caption, its text and its button when it opens.
BUTTONS = ["zeichnen", "löschen", "löschen widerrufen"]
FIELDS = ["x:", "y", "Breite", "Höhe"]


def button(name):
    return [f"{name} push button."]


def field(name, text=""):
    # A field's text, all selected as Tab selects it, comes after its name.
    return [f"{name} text."] + ([f"{text} selected."] if text else [])


def radio_group(item):
    return ["Formling panel.", "Formling.", f"{item}.", "selected radio button"]


def radio_item(item):
    return [f"{item}.", "selected radio button"]


def message(text):
    return ["Zeichnen dialog.", text.strip() + ".", "OK push button."]


def back_in_window(control):
    return ["Zeichenfläche."] + control


def scenario_orca(s):
    orca = Orca(s)
    orca.says("the program starts", ["Zeichenfläche."] + button("zeichnen"), s.start_program)
    a = s.a11y
    key = lambda *keys: lambda: s.key(*keys)

    def surface():
        images = a.find(a.main_frame(), "image")
        check(len(images) == 1, f"{len(images)} images in the window")
        return images[0]

    def expect_surface(description):
        node = surface()
        check((node.name, node.getRoleName()) == ("Zeichenfläche", "image"),
              f"the surface is the {node.getRoleName()} {node.name!r}")
        wait_for(f"the surface described as {description!r}", lambda: surface().description == description)

    expect_surface("leer")

    # Once round the window with Tab, with the start texts in the fields.
    start_texts = ["edtX", "edtY", "edtBreite", ""]
    tour = ([button(b) for b in BUTTONS[1:]] + [field(f, t) for f, t in zip(FIELDS, start_texts)]
            + [radio_group("Kreis"), button("zeichnen")])
    for wanted in tour:
        orca.says(f"Tab to {wanted[0]!r}", wanted, key("Tab"))

    # The start texts are no numbers.
    orca.says("zeichnen with the start texts", message(EINGABEFEHLER), key("space"))
    orca.says("closing the message", back_in_window(button("zeichnen")), key("Return"))
    expect_surface("leer")

    # A rectangle without a height.
    orca.says("Tab to 'löschen'", button("löschen"), key("Tab"))
    orca.says("Tab to 'löschen widerrufen'", button("löschen widerrufen"), key("Tab"))
    for name, text, value in zip(FIELDS, start_texts, ["10", "20", "30", ""]):
        orca.says(f"Tab to {name!r}", field(name, text), key("Tab"))
        s.key("ctrl+a", "BackSpace")
        if value:
            s.x("xdotool", "type", "--delay", "15", "--", value)
        wait_for(f"{name!r} to read {value!r}", lambda: a.text(a.field(name)) == value)
    orca.says("Tab to the kinds", radio_group("Kreis"), key("Tab"))
    orca.says("Down to 'Rechteck'", radio_item("Rechteck"), key("Down"))
    orca.says("Tab to 'zeichnen'", button("zeichnen"), key("Tab"))
    orca.says("zeichnen with no height", message(UNVOLLSTAENDIG), key("space"))
    orca.says("closing the message", back_in_window(button("zeichnen")), key("Return"))
    expect_surface("leer")

    # A circle, cleared and brought back; then there is nothing to bring back.
    orca.says("Shift+Tab to the kinds", radio_group("Rechteck"), key("shift+Tab"))
    orca.says("Up to 'Kreis'", radio_item("Kreis"), key("Up"))
    orca.says("Tab to 'zeichnen'", button("zeichnen"), key("Tab"))
    kreis = "1 Figur: Kreis x 10, y 20, Breite 30"
    orca.says("zeichnen", [], key("space"))
    expect_surface(kreis)
    orca.says("Tab to 'löschen'", button("löschen"), key("Tab"))
    orca.says("löschen", [], key("space"))
    expect_surface("leer")
    orca.says("Tab to 'löschen widerrufen'", button("löschen widerrufen"), key("Tab"))
    orca.says("löschen widerrufen", [], key("space"))
    expect_surface(kreis)
    orca.says("löschen widerrufen again", message(WIDERRUFEN), key("space"))
    orca.says("closing the message", back_in_window(button("löschen widerrufen")), key("Return"))
    expect_surface(kreis)
    s.close_window()


if __name__ == "__main__":
    sys.exit(run_scenario({"orca": (scenario_orca, {})}))
