"""The canvas calls each kind of figure makes, as raster-replay takes them,
from the figure model of the program's facts (facts.py)."""

import re

from .facts import FACTS

_SUM = re.compile(r"[+-]?(?:\d+\*)?\w+(?:[+-](?:\d+\*)?\w+)*")
_TERM = re.compile(r"([+-]?)(?:(\d+)\*)?(\w+)")


def _value(formula, fields):
    """A number of the model: a sum of fields with whole factors, or such a
    sum in (...)/n, divided toward zero."""
    halved = re.fullmatch(r"\((.*)\)/(\d+)", formula)
    if halved:
        total, divisor = _value(halved.group(1), fields), int(halved.group(2))
        return abs(total) // divisor * (1 if total >= 0 else -1)
    if not _SUM.fullmatch(formula):
        raise ValueError(f"no sum of fields: {formula!r}")
    total = 0
    for sign, factor, name in _TERM.findall(formula):
        value = int(name) if name.isdigit() else fields[name]
        total += (-1 if sign == "-" else 1) * int(factor or 1) * value
    return total


def calls(kind, x, y, b, h=None):
    """The calls of one figure: ("E", x1, y1, x2, y2), ("M", x, y), ("L", x, y)."""
    fields = {"x": x, "y": y, "b": b, "h": h}
    return [(call[0], *(_value(f, fields) for f in call[1:])) for call in FACTS["figures"][kind]]


def kreis(x, y, b):
    return calls("Kreis", x, y, b)


def rechteck(x, y, b, h):
    return calls("Rechteck", x, y, b, h)


def quadrat(x, y, b):
    return calls("Quadrat", x, y, b)


def dreieck(x, y, b, h):
    return calls("Dreieck", x, y, b, h)


def _row(kind, fields):
    height = fields[3] if fields[3] != "" else None
    return kind, tuple(fields), calls(kind, *fields[:3], height)


# kind, fields x, y, Breite, Höhe, what the canvas gets: one of each kind, as
# every desktop and the browser draw them.
ONE_OF_EACH = [_row(kind, fields) for kind, fields in FACTS["oneOfEachKind"]["rows"]]
