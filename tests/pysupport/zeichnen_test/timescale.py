"""The one factor that every bounded wait of the test helpers is multiplied
by: ZEICHNEN_TIME_SCALE, which scripts/test.sh raises on a small or loaded
machine. A wait still ends on its condition as soon as it holds; only the
limit grows. The rule, the same in every language, is in
tests/support/time_scale_cases.tsv."""

import math
import os
import re

_NUMBER = re.compile(r"(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?")


def parse(text):
    """The factor that text gives; ValueError, naming it, when it gives none."""
    if text == "":
        return 1.0
    value = float(text) if _NUMBER.fullmatch(text) else math.nan
    if not (value > 0 and math.isfinite(value)):
        raise ValueError(f"ZEICHNEN_TIME_SCALE={text!r} is no positive number")
    return value


def _read():
    try:
        return parse(os.environ.get("ZEICHNEN_TIME_SCALE", ""))
    except ValueError as e:
        # A mistyped factor must not quietly become 1.
        raise SystemExit(str(e)) from None


SCALE = _read()


def scaled(seconds):
    """A limit in seconds, as given for a quiet machine, times the factor."""
    return seconds * SCALE


def seconds(limit):
    """A limit for a message: "30 s", "1.5 s", "0.03 s"."""
    return f"{limit:.2f}".rstrip("0").rstrip(".") + " s"
