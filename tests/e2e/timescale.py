"""The one factor that every bounded wait of the test helpers is multiplied
by: ZEICHNEN_TIME_SCALE (default 1), which scripts/test.sh raises on a small
or loaded machine. A wait still ends on its condition as soon as it holds;
only the limit grows."""

import math
import os


def _read():
    text = os.environ.get("ZEICHNEN_TIME_SCALE", "").strip()
    if not text:
        return 1.0
    try:
        value = float(text)
    except ValueError:
        value = math.nan
    if not (value > 0 and math.isfinite(value)):
        raise SystemExit(f"ZEICHNEN_TIME_SCALE={text!r} is no positive number")
    return value


SCALE = _read()


def scaled(seconds):
    """A limit in seconds, as given for a quiet machine, times the factor."""
    return seconds * SCALE


def seconds(limit):
    """A limit for a message: "30 s", "1.5 s", "0.03 s"."""
    return f"{limit:.2f}".rstrip("0").rstrip(".") + " s"
