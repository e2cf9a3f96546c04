"""The processes a test starts: each run bounded, and every one ended on the
way out, those that daemonized too."""

import ctypes
import os
import signal
import subprocess
import time

from .timescale import scaled, seconds
from .waits import POLL, Failure


def run_bounded(argv, timeout, **kw):
    """subprocess.run within a limit (for a quiet machine, scaled here); a
    process that outlives it fails the test, naming the command."""
    limit = scaled(timeout)
    try:
        return subprocess.run(argv, timeout=limit, **kw)
    except subprocess.TimeoutExpired:
        raise Failure(f"timed out after {seconds(limit)} waiting for {' '.join(map(str, argv))} to finish") from None


def become_subreaper():
    # Helpers that daemonize (the accessibility registry, the bus launcher's
    # own bus) are re-parented to us, so that cleanup can find and reap them.
    PR_SET_CHILD_SUBREAPER = 36
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def end_all_children():
    """Terminates, then kills, every process below this one, and reaps them.
    A process whose parent ends meanwhile becomes our child (we are its
    subreaper) and gets the signal too: unshare --fork ignores SIGTERM, and
    its child would outlive the SIGKILL that ends it."""
    me = os.getpid()
    for sig, grace in ((signal.SIGTERM, 3.0), (signal.SIGKILL, 3.0)):
        signalled = set()
        deadline = time.monotonic() + scaled(grace)
        while True:
            for pid in set(children_of(me)) - signalled:
                signalled.add(pid)
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            try:
                while os.waitpid(-1, os.WNOHANG)[0] > 0:
                    pass
            except ChildProcessError:
                return
            if not children_of(me):
                return
            if time.monotonic() >= deadline:
                break
            time.sleep(POLL)
