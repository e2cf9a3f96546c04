"""The program started where it has nothing to show its window on: it must
end with one line that says what is missing, an exit status that is not 0,
and no abort (no signal, no C++ runtime's "terminate called").

usage: no_display.py qt PROGRAM
       no_display.py wine PROGRAM WINE_SH   (ZEICHNEN_WINE_DIR names the session's prefix)
Each row is named by the environment it starts in."""

import os
import subprocess
import sys

from zeichnen_test.timescale import scaled

NO_DISPLAY = "no display to show the window on"
NO_PLATFORM = "no usable window system platform to show the window on"

# name: (variables set, variables removed, what the line must say)
QT_ROWS = {
    "NoDisplayVariables": ({}, ["DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"], NO_DISPLAY),
    "NoDisplayVariablesXcb": ({"QT_QPA_PLATFORM": "xcb"}, ["DISPLAY", "WAYLAND_DISPLAY"], NO_DISPLAY),
    "XcbDisplayNobodyServes": ({"QT_QPA_PLATFORM": "xcb", "DISPLAY": ":64999"}, ["WAYLAND_DISPLAY"], NO_DISPLAY),
    "UnknownPlatform": ({"QT_QPA_PLATFORM": "nosuchplatform"}, [], NO_PLATFORM),
}

WINE_ROWS = {
    "NoXDisplay": ({"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=d"}, ["DISPLAY", "WAYLAND_DISPLAY"],
                   NO_DISPLAY),
}


def check(name, command, setting, removed, expected):
    env = {k: v for k, v in os.environ.items() if k not in removed}
    env.update(setting)
    try:
        run = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace",
                             timeout=scaled(60))
    except subprocess.TimeoutExpired:
        return [f"{name}: still running after {scaled(60):g} s"]
    lines = [line for line in (run.stdout + run.stderr).splitlines() if line.strip()]
    problems = []
    if run.returncode == 0 or run.returncode < 0 or run.returncode >= 128:
        problems.append(f"exit status {run.returncode}: neither a failure reported nor one without a signal")
    if len(lines) != 1:
        problems.append(f"{len(lines)} lines of output, not one")
    elif expected not in lines[0]:
        problems.append(f"the line does not say {expected!r}")
    if any("terminate called" in line or "Aborted" in line for line in lines):
        problems.append("an abort trace")
    if problems:
        shown = "\n    ".join(lines[:10])
        return [f"{name}: " + "; ".join(problems) + f"\n    {shown}"]
    print(f"ok {name}: {lines[0]}")
    return []


def main():
    backend, program = sys.argv[1], sys.argv[2]
    if backend == "qt":
        rows, command = QT_ROWS, [program]
    else:
        prefix = os.path.join(os.environ["ZEICHNEN_WINE_DIR"], "prefix")
        rows, command = WINE_ROWS, [sys.argv[3], program]
        for setting, _, _ in rows.values():
            setting["WINEPREFIX"] = prefix
    failures = []
    for name, (setting, removed, expected) in rows.items():
        failures += check(name, command, setting, removed, expected)
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
