#!/usr/bin/python3
"""The Windows installer as a user meets it, in a wine prefix of its own:
installs silently, starts the installed program from where the Start-menu
entry points, closes its window, uninstalls silently and checks that
nothing is left. The uninstall entry must carry what the list of installed
programs shows: version, publisher, the size in KiB, no "change" or "repair".

usage: installer_check.py --setup Zeichnen-Setup.exe --program zeichnen.exe
                          --version 1.0 --publisher NAME
                          --inspect wininspect.exe --session session.sh --workdir DIR

Every bound is multiplied by ZEICHNEN_TIME_SCALE (default 1).
"""

import argparse
import os
import signal
import subprocess
import sys
import time

from zeichnen_test.timescale import scaled

# wine as every test here starts it (see wine.sh)
WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine.sh")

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


def uninstaller_copies(prefix):
    """The processes of this wine prefix that NSIS's uninstaller runs as its copy."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            argv = open(f"/proc/{pid}/cmdline", "rb").read().split(b"\0")
            environ = open(f"/proc/{pid}/environ", "rb").read().split(b"\0")
        except OSError:
            continue  # ended meanwhile, or not ours to read
        if b"WINEPREFIX=" + prefix.encode() in environ and any(a.startswith(b"_?=") for a in argv):
            found.append(pid)
    return found


def registry_values(listing):
    """{name: (type, value)} from the output of `reg query KEY`."""
    values = {}
    for line in listing.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = (parts[1], parts[2] if len(parts) > 2 else "")
    return values


def entry_problems(values, args, installed):
    """What is wrong with the uninstall entry, as the list of installed programs reads it."""
    problems = []
    folder = "C:\\Program Files\\Zeichnen"
    expected = {
        "DisplayName": ("REG_SZ", "Zeichnen"),
        "DisplayVersion": ("REG_SZ", args.version),
        "Publisher": ("REG_SZ", args.publisher),
        "DisplayIcon": ("REG_SZ", folder + "\\zeichnen.exe,0"),
        "InstallLocation": ("REG_SZ", folder),
        "UninstallString": ("REG_SZ", f'"{folder}\\uninstall.exe"'),
        "QuietUninstallString": ("REG_SZ", f'"{folder}\\uninstall.exe" /S'),
        "NoModify": ("REG_DWORD", "0x1"),
        "NoRepair": ("REG_DWORD", "0x1"),
    }
    for name, want in expected.items():
        if values.get(name) != want:
            problems.append(f"uninstall entry {name}: expected {want}, got {values.get(name)}")
    # The size in KiB of what was installed; each file's size may be rounded down.
    files = [os.path.join(installed, f) for f in os.listdir(installed)]
    kib = sum(os.path.getsize(f) for f in files) / 1024
    kind, size = values.get("EstimatedSize", (None, None))
    if kind != "REG_DWORD" or not size.startswith("0x") or not kib - len(files) <= int(size, 16) <= kib:
        problems.append(f"uninstall entry EstimatedSize: expected a REG_DWORD of about {kib:.0f} (KiB of "
                        f"{len(files)} files), got {kind} {size}")
    return problems


def stripped_problems(exe):
    """The installed program carries no debug information, only the link to its file."""
    data = open(exe, "rb").read()
    problems = []
    if b".debug_info" in data:
        problems.append(f"{exe} carries debug information")
    if b".gnu_debuglink" not in data or b"zeichnen.exe.debug\0" not in data:
        problems.append(f"{exe} has no .gnu_debuglink to zeichnen.exe.debug")
    return problems


def main():
    p = argparse.ArgumentParser()
    for name in ("setup", "program", "version", "publisher", "inspect", "session", "workdir"):
        p.add_argument("--" + name, required=True)
    args = p.parse_args()
    workdir = os.path.abspath(args.workdir)
    prefix = os.path.join(workdir, "prefix")
    drive_c = os.path.join(prefix, "drive_c")
    installed = os.path.join(drive_c, "Program Files", "Zeichnen")
    link = os.path.join(drive_c, "ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", "Zeichnen.lnk")

    subprocess.run(["rm", "-rf", workdir], check=True)
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=d")

    def wine(*argv, timeout=TIMEOUT, check=True, capture=True):
        # Without capture, the call ends with the process it started and not
        # with the last one that inherited its output.
        out = subprocess.PIPE if capture else subprocess.DEVNULL
        r = subprocess.run([WINE, *argv], env=env, stdout=out, stderr=out, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure(f"wine {' '.join(argv)}: exit code {r.returncode}\n{(r.stderr or b'').decode(errors='replace')}")
        return r

    def registry_key():
        return wine("reg", "query", KEY, check=False)

    def windows():
        out = wine(args.inspect, "top").stdout.decode()
        return [line.split("\t") for line in out.splitlines()]

    # ctest ends a test that runs too long with SIGTERM: the program and the
    # session end with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    failures = []
    program = None
    try:
        subprocess.run([args.session, "start", workdir], check=True, timeout=scaled(300))
        env["DISPLAY"] = open(os.path.join(workdir, "display")).read().strip()
        wine(args.setup, "/S", timeout=scaled(120))
        # Installed: the program, the uninstaller, the Start-menu entry, the uninstall entry.
        exe = os.path.join(installed, "zeichnen.exe")
        if not os.path.isfile(exe) or open(exe, "rb").read() != open(args.program, "rb").read():
            failures.append(f"{exe} is not the built program")
        else:
            failures += stripped_problems(exe)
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
            failures += entry_problems(registry_values(listing), args, installed)

        # The installed program starts, shows its window and exits with 0 when it is closed.
        program = subprocess.Popen([WINE, r"C:\Program Files\Zeichnen\zeichnen.exe"], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        window = wait_for("the installed program's window",
                          lambda: [w for w in windows() if len(w) > 2 and w[2] == "Zeichenfläche"])
        if window[0][1] != "zeichnen.Form":
            failures.append(f"unexpected window {window}")
        wine(args.inspect, "close", "Zeichenfläche")
        code = program.wait(timeout=TIMEOUT)
        program = None
        if code != 0:
            failures.append(f"the installed program exited with {code}")

        # The uninstaller copies itself to a temporary folder, starts the copy
        # with "_?=<folder>" and returns at once; the copy does the work. Once
        # it has ended, everything must be gone. A copy just started still
        # shows wine's loader as its command line, so none seen is no proof
        # that it has ended: first it must have been seen, or its work be done.
        wine(os.path.join(installed, "uninstall.exe"), "/S", capture=False)
        wait_for("the uninstaller's copy (a process of this prefix with _?= in its command line) to start, "
                 "or the program folder to go",
                 lambda: uninstaller_copies(prefix) or not os.path.exists(installed), timeout=TIMEOUT)
        wait_for("the uninstaller's copy to end",
                 lambda: not uninstaller_copies(prefix), timeout=2 * TIMEOUT)
        if registry_key().returncode == 0:
            failures.append(f"the uninstaller left the registry key {KEY}")
    except (Failure, subprocess.TimeoutExpired, subprocess.CalledProcessError) as e:
        failures.append(str(e))
    finally:
        if program:
            program.kill()
        subprocess.run([args.session, "stop", workdir], timeout=scaled(120))

    # Nothing is left: folder, Start-menu entry, uninstall entry.
    if os.path.exists(installed):
        failures.append(f"{installed} is left, with {sorted(os.listdir(installed))}")
    if os.path.exists(link):
        failures.append(f"{link} is left")
    for f in failures:
        print("FAIL:", f, file=sys.stderr)
    if not failures:
        print("installed, started, closed, uninstalled; nothing left")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
