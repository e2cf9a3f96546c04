#!/usr/bin/python3
"""The browser build with a real screen reader: Orca, with speech-dispatcher's
dummy module, and Debian's chromium or firefox-esr with a window, in an X
server of the test's own with the session and accessibility buses, as for
the desktop program (tests/e2e/screen_reader.py). Driven from the keyboard
through real X key events; what Orca says is read from its debug log and
compared step by step with what each control and each message must be
announced as in that browser. The surface takes no focus: its description is
read through AT-SPI after each command, and once with Orca's "next graphic"
key, as a user reads it.

usage: orca_browser.py --browser chromium|firefox --site DIR --server serve_site.py --workdir DIR
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from zeichnen_test.facts import EINGABEFEHLER, UNVOLLSTAENDIG, WIDERRUFEN
from zeichnen_test.processes import become_subreaper, end_all_children
from zeichnen_test.waits import Failure, check, wait_for

from e2e import Session
from screen_reader import Maybe, Orca


def button(name):
    return [f"{name} push button."]


def field(name, text, first=False, leaving=""):
    """Tab selects the field's whole text; Orca says it, and on the first
    field it leaves browse mode. When the field left had its text selected,
    Orca may say so after the new one, as Firefox's events come."""
    said = [leaving] if leaving else []
    said += [f"{name} entry {text} selected." if text else f"{name} entry."]
    return said + (["Focus mode"] if first else [Maybe("Text unselected.")])


def sentence(text):
    # Orca ends an utterance with a full stop after a letter.
    return text + ("." if text[-1].isalnum() else "")


# What differs between the two engines, as Orca 43 reads them. The message
# alike: the caption and text as the dialog takes the focus, then the text
# as the description of what the focus is in, then OK. In Chromium Orca may
# read the caption's focus too, with the dialog it enters, when it gets it
# before the page behind has left the tree.
# Tab from the last field into the group, once a message has been shown:
# Chromium says that the main content is left instead of naming the group,
# and that it is back on the way out. Chromium's own tree (DevTools) has the
# group named and inside the main element then as before, but through AT-SPI
# Orca meets the group's ancestors as objects their parents no longer list
# (index -1); before the first message it names the group as Firefox does.
ENGINES = {
    "chromium": {
        # Orca's announcement of a load, at any step: Chromium sends the
        # page's load-complete again now and then, after its first ones and
        # as a modal dialog opens.
        "anywhere": ("Finished loading Zeichenfläche.", "Page has 1 landmark."),
        "caption": lambda text: [Maybe(f"Zeichnen dialog {spoken(text)}"), Maybe("Zeichnen.")],
        # The dialog's focus, read with its caption and text, unless Orca has
        # read them already with the caption's.
        "dialog": lambda text: [Maybe(sentence(f"Zeichnen {spoken(text)}")), Maybe(sentence(spoken(text)))],
        # Orca 43 takes OK's focus silently now and then (about one run in
        # eight, under load), as it does every focus whose last read element
        # has left the tree: the steps before it make that rare, not impossible.
        "ok": Maybe("OK push button."),
        "group": ["leaving main content."],
        "out of the group": "main content",
    },
    "firefox": {
        "anywhere": (),
        "caption": lambda text: [],
        "dialog": lambda text: [sentence(f"Zeichnen {spoken(text)}"), sentence(spoken(text))],
        "ok": "OK push button.",
        "group": ["Formling panel."],
        "out of the group": "leaving panel.",
    },
}


def message(engine, text):
    return ENGINES[engine]["caption"](text) + ENGINES[engine]["dialog"](text) + [ENGINES[engine]["ok"]]


def spoken(text):
    """A text as a name or description is computed: the blanks collapsed."""
    return " ".join(text.split())


def kinds(engine, item, entering):
    group = ENGINES[engine]["group"] if entering else []
    return group + [f"{item}.", "selected radio button"] + (["Browse mode"] if entering else [])


def heard_message(said, text):
    """The caption and the text must have been said, as one utterance or one after the other."""
    joined = " ".join(said).replace("Zeichnen" + spoken(text), "Zeichnen " + spoken(text))
    return "Zeichnen" in joined and spoken(text) in joined.split("Zeichnen", 1)[1]


def back_to(control):
    """A message closed: the focus is back on its control, in the main landmark again."""
    return ["main content"] + button(control)


class Speech(Orca):
    """Orca in the browser: what the engine's Orca may say at any step
    (ENGINES' "anywhere") is left out of what it said."""

    def __init__(self, session, engine):
        self.engine = engine
        super().__init__(session)

    def utterances(self):
        return [u for u in super().utterances() if u not in ENGINES[self.engine]["anywhere"]]

    def says_message(self, what, text, action):
        """A message opens: Orca must say its caption and text, and then OK,
        which takes the focus last and a step later, before the silence
        after it counts; where OK may be silent, for a few seconds."""
        before = self.heard
        action()
        said = lambda: self.utterances()[before:]
        wait_for(f"Orca to say the caption and {text!r} after {what}",
                 lambda: self.running() and heard_message(said(), text))
        ok = ENGINES[self.engine]["ok"]
        try:
            wait_for(f"Orca to say {ok!r} after {what}", lambda: self.running() and str(ok) in said(),
                     timeout=3 if isinstance(ok, Maybe) else 30)
        except Failure:
            if not isinstance(ok, Maybe):
                raise
        self.says(what, message(self.engine, text), lambda: None)


class Browser:
    """The site served on a free port, and the browser showing it in a window."""

    def __init__(self, session, args):
        self.session = session
        out = os.path.join(session.workdir, "server.out")
        # Not through a pipe, which nobody would read after this; unbuffered,
        # so that its address is there at once.
        with open(out, "wb") as f:
            subprocess.Popen(["/usr/bin/python3", "-u", os.path.abspath(args.server), os.path.abspath(args.site), "0"],
                             stdin=subprocess.DEVNULL, stdout=f, stderr=subprocess.DEVNULL, cwd=session.workdir)
        address = wait_for("the site's server", lambda: re.search(r"http://127\.0\.0\.1:\d+/", open(out).read()))
        self.url = address.group(0)
        profile = args.profile
        env = dict(session.env)
        if args.browser == "chromium":
            # No offer to translate the German page into the browser's English.
            os.makedirs(os.path.join(profile, "Default"))
            with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
                json.dump({"translate": {"enabled": False}}, f)
            argv = ["chromium", "--user-data-dir=" + profile, "--no-first-run", "--no-default-browser-check",
                    "--disable-gpu", "--disable-background-networking", "--disable-component-update",
                    "--disable-sync", "--password-store=basic", "--window-position=0,0", "--window-size=1000,700",
                    "--app=" + self.url]
            # Chromium's sandbox refuses to run as root; then no bar about the flag either.
            if os.geteuid() == 0:
                argv[1:1] = ["--no-sandbox", "--test-type"]
        else:
            with open(os.path.join(profile, "user.js"), "w") as f:
                for name, value in {"browser.shell.checkDefaultBrowser": False, "app.update.enabled": False,
                                    "browser.startup.homepage_override.mstone": "ignore",
                                    "datareporting.policy.dataSubmissionEnabled": False,
                                    "toolkit.telemetry.reportingpolicy.firstRun": False,
                                    "browser.aboutwelcome.enabled": False, "browser.startup.page": 0,
                                    "network.captive-portal-service.enabled": False,
                                    "network.connectivity-service.enabled": False,
                                    "browser.safebrowsing.malware.enabled": False,
                                    "browser.safebrowsing.phishing.enabled": False,
                                    # No new-tab page loading beside the site's.
                                    "browser.newtab.preload": False, "browser.newtabpage.enabled": False}.items():
                    f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
            argv = ["firefox-esr", "--no-remote", "--profile", profile, "--kiosk", self.url]
        self.process = session.spawn(argv, env, "browser")
        import pyatspi
        self.pyatspi = pyatspi

    def document(self):
        """The page's document in the accessibility tree."""
        if self.process.poll() is not None:
            raise Failure(f"the browser exited with {self.process.returncode}")
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is None or app.get_process_id() != self.process.pid:
                continue
            app.clear_cache()
            documents = self.find(app, lambda n: n.getRoleName() == "document web" and n.name == "Zeichenfläche")
            if documents:
                return documents[0]
        return None

    @staticmethod
    def find(root, good):
        found = []

        def walk(node, depth):
            for child in node:
                if child is None:
                    continue
                if good(child):
                    found.append(child)
                elif depth < 30:
                    walk(child, depth + 1)

        walk(root, 0)
        return found

    def focused_button(self):
        document = self.document()
        focused = self.find(document, lambda n: n.getRoleName() == "push button"
                            and n.getState().contains(self.pyatspi.STATE_FOCUSED)) if document else []
        return focused[0].name if len(focused) == 1 else None

    def focus_button(self, name):
        document = wait_for("the page in the accessibility tree", self.document)
        buttons = self.find(document, lambda n: n.getRoleName() == "push button" and n.name == name)
        check(len(buttons) == 1, f"{len(buttons)} buttons {name!r} on the page")
        check(buttons[0].queryComponent().grabFocus(), f"the button {name!r} did not take the focus")

    def surface(self):
        document = wait_for("the page in the accessibility tree", self.document)
        images = self.find(document, lambda n: n.getRoleName() == "image")
        check(len(images) == 1, f"{len(images)} images on the page")
        return images[0]


def back_from_kinds(orca, key, leaving):
    """Shift+Tab from the kinds back to "zeichnen", each control with its text."""
    back = [("Höhe", field("Höhe", "", leaving=leaving) + ["Focus mode"]), ("Breite", field("Breite", "30")),
            ("y", field("y", "20")), ("x:", field("x:", "10")),
            ("löschen widerrufen", button("löschen widerrufen") + ["Browse mode"]), ("löschen", button("löschen")),
            ("zeichnen", button("zeichnen"))]
    for name, wanted in back:
        orca.says(f"Shift+Tab to {name!r}", wanted, key("shift+Tab"))


def scenario(s, args):
    orca = Speech(s, args.browser)
    browser = Browser(s, args)
    # What Orca says while the page loads is the browser's, not the program's.
    wait_for("Orca to say the page has loaded",
             lambda: orca.running() and "Finished loading Zeichenfläche." in Orca.utterances(orca), 60)
    wait_for("the surface in the accessibility tree", browser.surface)
    orca.wait_quiet("the page loaded")
    # Orca 43 takes the focus given during the load silently, wherever it
    # is, and reads the page from its top as it loads (its "say all on
    # load"), though not every time (Firefox now and then): where it does,
    # the focused "zeichnen" is what it reads first. That reading speaks past
    # Orca's speech log and is read from its own lines; it may start with
    # the landmark it starts in.
    first = ["zeichnen", "push button"]
    read = [u for i, u in enumerate(re.findall(r" - WEB SAY ALL: \[[^]]*\] '(.*)' \(", orca.text()))
            if (i, u) != (0, "main content")]
    # Compared as far as it has got.
    check(read[:len(first)] == first[:len(read)], f"as the page loaded Orca read {read[:len(first)]}, not {first}")
    print(f"as the page loaded Orca read it from {read[:len(first)]}" if read else "Orca did not read the page as it loaded")
    # That reading may go on past a quiet moment of the log, and in Firefox
    # it moves the focus along as it reads: the steps start once every
    # reading Orca began has ended, with the focus on "zeichnen", put back
    # there through the accessibility API (as a screen reader does) where
    # the reading took it away.
    reading = lambda log: log.count("WEB: Doing SayAll") > log.count("WEB: textLines complete. Verifying SayAll status")
    wait_for("Orca to end its reading of the page", lambda: not reading(orca.text()))
    orca.wait_quiet("its reading of the page")
    if browser.focused_button() != "zeichnen":
        print(f"the reading at load left the focus on {browser.focused_button()!r}; back to 'zeichnen'")
        browser.focus_button("zeichnen")
        wait_for("the focus back on 'zeichnen'", lambda: browser.focused_button() == "zeichnen")
        orca.wait_quiet("the focus put back")
    orca.heard = len(orca.utterances())
    key = lambda *keys: lambda: s.key(*keys)

    def close_message(control):
        orca.says("closing the message with Return", back_to(control), key("Return"))
        wait_for(f"the focus back on {control!r}", lambda: browser.focused_button() == control)

    def described(description):
        def read():
            node = browser.surface()
            check((node.name, node.getRoleName()) == ("Zeichenfläche", "image"),
                  f"the surface is the {node.getRoleName()} {node.name!r}")
            return node.description

        wait_for(f"the surface described as {description!r} through AT-SPI", lambda: read() == description)

    def next_graphic(description, after):
        # Browse mode's "next graphic" key; the image follows the buttons.
        orca.says("g for the next graphic", ["Zeichenfläche image.", description + "."], key("g"))
        # Orca's caret is on the image now; the focus comes back by Tab.
        orca.says(f"Tab back to {after!r}", [Maybe("leaving main content.")] + button(after), key("Tab"))

    # The focus starts on "zeichnen"; Orca says it on the way back.
    orca.says("Tab to 'löschen'", button("löschen"), key("Tab"))
    orca.says("Shift+Tab to 'zeichnen'", button("zeichnen"), key("shift+Tab"))
    described("leer")

    # The start texts are no numbers.
    orca.says_message("zeichnen with the start texts", EINGABEFEHLER, key("space"))
    close_message("zeichnen")

    # Once round the page with Tab, typing the numbers into the fields; back
    # to "zeichnen" with Shift+Tab, each control with its new text.
    tour = [("löschen", button("löschen"), None), ("löschen widerrufen", button("löschen widerrufen"), None),
            ("x:", field("x:", "edtX", first=True), "10"), ("y", field("y", "edtY"), "20"),
            ("Breite", field("Breite", "edtBreite"), "30"), ("Höhe", field("Höhe", ""), None)]
    for name, wanted, value in tour:
        orca.says(f"Tab to {name!r}", wanted, key("Tab"))
        if value:
            orca.says(f"typing {value!r} over the selection", [], lambda: s.x("xdotool", "type", "--delay", "15", "--", value))
    orca.says("Tab to the kinds", kinds(args.browser, "Kreis", True), key("Tab"))
    back_from_kinds(orca, key, ENGINES[args.browser]["out of the group"])

    # A circle, cleared and brought back; then there is nothing to bring back.
    kreis = "1 Figur: Kreis x 10, y 20, Breite 30"
    told = orca.told_description_changed()
    orca.says("zeichnen", [], key("space"))
    described(kreis)
    next_graphic(kreis, "löschen")
    orca.says("löschen", [], key("space"))
    described("leer")
    orca.says("Tab to 'löschen widerrufen'", button("löschen widerrufen"), key("Tab"))
    orca.says("löschen widerrufen", [], key("space"))
    described(kreis)
    orca.says_message("löschen widerrufen again", WIDERRUFEN, key("space"))
    close_message("löschen widerrufen")
    described(kreis)
    print(f"Orca was told of a new description {orca.told_description_changed() - told} times in the three commands")

    # A rectangle without a height. From "löschen widerrufen" into the
    # fields again, each with its text; Chromium may send a field's new
    # selection before its focus, and Orca then reads that first.
    selection = lambda text: [Maybe(text), Maybe("selected")]
    orca.says("Tab to 'x:'", selection("10") + field("x:", "10", first=True), key("Tab"))
    orca.says("Tab to 'y'", selection("20") + field("y", "20"), key("Tab"))
    for name, text in (("Breite", "30"), ("Höhe", "")):
        orca.says(f"Tab to {name!r}", field(name, text), key("Tab"))
    orca.says("Tab to the kinds", kinds(args.browser, "Kreis", True), key("Tab"))
    # In browse mode Down moves Orca's caret to the next item, and the focus
    # with it; Space checks the item that has the focus.
    orca.says("Down to 'Rechteck'", ["Rechteck.", "not selected radio button"], key("Down"))
    orca.says("Space to check 'Rechteck'", ["selected"], key("space"))
    # Orca's caret moved within the group: it says that the group is left.
    back_from_kinds(orca, key, "leaving panel.")
    orca.says_message("zeichnen with no height", UNVOLLSTAENDIG, key("space"))
    close_message("zeichnen")
    described(kreis)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--browser", choices=sorted(ENGINES), required=True)
    parser.add_argument("--site", required=True)
    parser.add_argument("--server", required=True)
    parser.add_argument("--workdir", required=True)
    args = parser.parse_args()
    args.program = None
    # The browser's profile in the tests' temporary folder (TMPDIR: the build's tmp/).
    args.profile = tempfile.mkdtemp(prefix=f"profile-{args.browser}-")
    become_subreaper()
    # ctest ends a test that runs too long with SIGTERM (or the user with ^C).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    session = Session(args)
    started = time.monotonic()
    try:
        session.start()
        scenario(session, args)
    except Failure as e:
        print(f"FAILED {args.browser}: {e}\n(Orca's log: {os.path.join(args.workdir, 'orca-debug.log')})",
              file=sys.stderr)
        return 1
    finally:
        end_all_children()
        shutil.rmtree(args.profile, ignore_errors=True)
    print(f"passed {args.browser} in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
