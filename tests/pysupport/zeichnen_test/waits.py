"""Failures and bounded waits: every wait is on a condition, and its limit,
given for a quiet machine, is multiplied by ZEICHNEN_TIME_SCALE
(timescale.py). A sanitized program is several times slower, hence generous."""

import time

from gi.repository import GLib

from .timescale import scaled, seconds

TIMEOUT = 30.0
POLL = 0.05


class Failure(Exception):
    pass


class ProgramGone(Failure):
    """Not worth waiting on: the program has exited."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something true; returns that. timeout
    is for a quiet machine, scaled here."""
    limit = scaled(timeout)
    deadline = time.monotonic() + limit
    last = None
    while True:
        try:
            value = probe()
            if value:
                return value
            last = value
        except ProgramGone:
            raise
        except (Failure, GLib.Error) as e:
            # GLib.Error: an accessible object went away while it was read.
            last = str(e)
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {seconds(limit)} waiting for {what} (last: {last!r})")
        time.sleep(POLL)
