#!/usr/bin/python3
"""The Windows installer as a user meets it, in a wine prefix of its own:
installs silently, starts the installed program from where the Start-menu
entry points, closes its window, uninstalls silently and checks that
nothing is left.

usage: installer_check.py --setup Zeichnen-Setup.exe --program zeichnen.exe
                          --inspect wininspect.exe --session session.sh --workdir DIR
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from timescale import scaled  # noqa: E402

TIMEOUT = scaled(60.0)
KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zeichnen"


class Failure(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(0.1)


def main():
    p = argparse.ArgumentParser()
    for name in ("setup", "program", "inspect", "session", "workdir"):
        p.add_argument("--" + name, required=True)
    args = p.parse_args()
    workdir = os.path.abspath(args.workdir)
    prefix = os.path.join(workdir, "prefix")
    drive_c = os.path.join(prefix, "drive_c")
    installed = os.path.join(drive_c, "Program Files", "Zeichnen")
    link = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Zeichnen.lnk")

    subprocess.run(["rm", "-rf", workdir], check=True)
    subprocess.run([args.session, "start", workdir], check=True, timeout=scaled(300))
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=d")
    env["DISPLAY"] = open(os.path.join(workdir, "display")).read().strip()

    def wine(*argv, timeout=TIMEOUT, check=True):
        r = subprocess.run(["wine", *argv], env=env, capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure(f"wine {' '.join(argv)}: exit code {r.returncode}\n{r.stderr.decode(errors='replace')}")
        return r

    def registry_key():
        return wine("reg", "query", KEY, check=False)

    def windows():
        out = wine(args.inspect, "top").stdout.decode()
        return [line.split("\t") for line in out.splitlines()]

    failures = []
    program = None
    try:
        wine(args.setup, "/S", timeout=scaled(120))
        # Installed: the program, the uninstaller, the Start-menu entry, the uninstall entry.
        exe = os.path.join(installed, "zeichnen.exe")
        if not os.path.isfile(exe) or open(exe, "rb").read() != open(args.program, "rb").read():
            failures.append(f"{exe} is not the built program")
        if not os.path.isfile(os.path.join(installed, "uninstall.exe")):
            failures.append("no uninstall.exe")
        if not os.path.isfile(link):
            failures.append(f"no Start-menu entry {link}")
        else:
            target = open(link, "rb").read()
            for part in ("zeichnen.exe",):
                if part.encode("utf-16-le") not in target and part.encode() not in target:
                    failures.append(f"the Start-menu entry does not name {part}")
        r = registry_key()
        listing = r.stdout.decode("utf-8", errors="replace")
        if r.returncode != 0:
            failures.append(f"no registry key {KEY}")
        else:
            for expected in ("DisplayName", "Zeichnen", "UninstallString", "uninstall.exe", "DisplayIcon"):
                if expected not in listing:
                    failures.append(f"the uninstall entry lacks {expected}: {listing}")

        # The installed program starts, shows its window and exits with 0 when it is closed.
        program = subprocess.Popen(["wine", r"C:\Program Files\Zeichnen\zeichnen.exe"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for("the installed program's window",
                          lambda: [w for w in windows() if len(w) > 2 and w[2] == "Zeichenfläche"])
        if window[0][1] != "ZeichnenForm":
            failures.append(f"unexpected window {window}")
        wine(args.inspect, "close", "Zeichenfläche")
        code = program.wait(timeout=TIMEOUT)
        program = None
        if code != 0:
            failures.append(f"the installed program exited with {code}")

        # The uninstaller copies itself away and returns at once: wait until it is done.
        wine(os.path.join(installed, "uninstall.exe"), "/S")
        wait_for("the uninstaller to remove the program folder", lambda: not os.path.exists(installed))
        wait_for("the uninstaller to end", lambda: registry_key().returncode != 0 and not os.path.exists(link))
    except (Failure, subprocess.TimeoutExpired) as e:
        failures.append(str(e))
    finally:
        if program:
            program.kill()
        subprocess.run([args.session, "stop", workdir], timeout=scaled(120))

    # Nothing is left: folder, Start-menu entry, uninstall entry.
    if os.path.exists(installed):
        failures.append(f"{installed} is left")
    if os.path.exists(link):
        failures.append(f"{link} is left")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    if not failures:
        print("installed, started, closed, uninstalled; nothing left")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
