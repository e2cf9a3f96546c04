"""The program's facts, read from tests/support/program_facts.json, which
program_facts_test checks against the program itself: captions, the designed
layout in pixels at 96 dpi (left, top, width, height), the messages."""

import json
import os

PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support", "program_facts.json")

with open(PATH, encoding="utf-8") as _file:
    FACTS = json.load(_file)

# The application's title, which captions the messages, and the form's caption.
TITLE = FACTS["title"]
CAPTION = FACTS["form"]["caption"]
# The window's place and outer size.
FORM = tuple(FACTS["form"]["bounds"])
SURFACE = tuple(FACTS["surface"]["bounds"])
SURFACE_NAME = FACTS["surface"]["name"]
# What a screen reader gets as the description of a surface with no figure.
EMPTY = FACTS["surface"]["emptyDescription"]
# Fields by their accessible names: their labels' captions.
FIELDS = {f["label"]: tuple(f["bounds"]) for f in FACTS["fields"]}
FIELD_TEXTS = {f["label"]: f["text"] for f in FACTS["fields"]}
BUTTONS = {b["caption"]: tuple(b["bounds"]) for b in FACTS["buttons"]}
GROUP = FACTS["kinds"]["caption"]
GROUP_BOUNDS = tuple(FACTS["kinds"]["bounds"])
KINDS = FACTS["kinds"]["items"]
SELECTED_KIND = KINDS[FACTS["kinds"]["selected"]]



def _focused_name(control):
    """The accessible name of what has the focus when the control has it:
    a group gives it to its checked item."""
    named = {c["control"]: c["caption"] for c in FACTS["buttons"]}
    named.update({f["control"]: f["label"] for f in FACTS["fields"]})
    named[FACTS["kinds"]["control"]] = SELECTED_KIND
    return named[control]


# What Tab moves the focus to, from the start.
TAB_ORDER = [_focused_name(control) for control in FACTS["tabOrder"]]

EINGABEFEHLER = FACTS["messages"]["eingabefehler"]
UNVOLLSTAENDIG = FACTS["messages"]["unvollstaendig"]
WIDERRUFEN = FACTS["messages"]["widerrufen"]
