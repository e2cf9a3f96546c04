"""The steps every desktop's end-to-end test takes alike (X11, Wayland,
XWayland, wine), on a session whose program is running: each is written
once, over the session's own input and reading."""

from .facts import BUTTONS, EINGABEFEHLER, FIELDS, UNVOLLSTAENDIG, WIDERRUFEN
from .figures import ONE_OF_EACH, rechteck
from .waits import Failure, check

FIGURES = ONE_OF_EACH + [
    # Far beyond the right edge, clipped: an exact sum, not a wrapped one.
    ("Rechteck", (590, 390, 2147483647, 5), rechteck(590, 390, 2147483647, 5)),
]

MESSAGE_CASES = [
    # name, fields, kind, message, key that closes it
    ("start texts", None, None, EINGABEFEHLER, "Return"),
    ("bad x", ("1x", "20", "30", ""), "Kreis", EINGABEFEHLER, "Escape"),
    ("Rechteck without height", ("10", "20", "30", ""), "Rechteck", UNVOLLSTAENDIG, "Return"),
    ("Dreieck without height", ("10", "20", "30", ""), "Dreieck", UNVOLLSTAENDIG, "Escape"),
]


def draw_each(s, rows):
    """The figures one after the other, each added to what is already
    there, and no message; gives the calls of all of them."""
    shown = []
    for kind, fields, calls in rows:
        s.draw(kind, *fields)
        shown += calls
        s.expect_surface(shown, f"{kind} {fields} on top of what was there")
        s.expect_no_message()
    return shown


def clear_and_undo(s, shown):
    """Clear, undo, undo with the figures shown: the second undo is refused
    and leaves them."""
    s.click_control(BUTTONS["löschen"])
    s.expect_surface([], "a white surface after löschen")
    s.click_control(BUTTONS["löschen widerrufen"])
    s.expect_surface(shown, "the figures back after löschen widerrufen")
    s.expect_no_message()
    s.click_control(BUTTONS["löschen widerrufen"])
    s.expect_message(WIDERRUFEN, "Return")
    s.expect_surface(shown, "the figures unchanged after the refusal")


def answer_bad_input(s, cases, shown=()):
    """Each case's input is answered with its message, closed by its key;
    nothing is drawn and the fields keep what was typed."""
    for name, fields, kind, message, key in cases:
        if fields:
            for field, value in zip(FIELDS, fields):
                s.type_into(field, value)
            s.choose(kind)
        s.click_control(BUTTONS["zeichnen"])
        try:
            s.expect_message(message, key)
        except Failure as e:
            raise Failure(f"{name}: {e}")
        s.expect_surface(list(shown), f"{'the figures unchanged' if shown else 'a white surface'} after '{name}'")
        texts = s.field_texts()
        check(not fields or texts == list(fields), f"{name}: the fields changed to {texts}")
