#!/usr/bin/python3
"""The Debian package as a user gets it.

usage: package_check.py build --out DIR             builds it with scripts/package.sh
       package_check.py lintian --out DIR           lintian: no error, no warning
       package_check.py install --out DIR --icon MAINICON.xpm --workdir DIR
                                                    apt-get install, check, start, purge

"install" installs the package on this machine with apt-get, checks what
it put where the desktop finds it, starts the installed program found on
the PATH in an X session and closes it, then purges it (and any package
apt-get brought in for it) and compares the file lists of /usr, /etc and
/opt with those from before. It changes the machine, so it runs only when
asked for (ZEICHNEN_SYSTEM_TESTS=1) or in CI (CI=true), and skips
otherwise. It needs root (or sudo without a password) and skips without;
it never leaves the package installed, whatever happens. It leaves a
"zeichnen" that was installed before it alone and skips. It waits for the
package manager's lock when another installation holds it, and says so.
"""

import argparse
import glob
import os
import shutil
import signal
import subprocess
import sys
import time

from zeichnen_test.processes import become_subreaper, end_all_children
from zeichnen_test.timescale import scaled, seconds
from zeichnen_test.waits import Failure, check

from install_check import check_installed

SKIP = 77
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WATCHED = ("/usr", "/etc", "/opt")


def run(argv, timeout=600, **kw):
    """Runs argv within the scaled limit; (exit code, output, errors)."""
    limit = scaled(timeout)
    try:
        r = subprocess.run(argv, capture_output=True, text=True, timeout=limit, **kw)
    except subprocess.TimeoutExpired:
        raise Failure(f"timed out after {seconds(limit)} waiting for {' '.join(argv)} to finish") from None
    return r.returncode, r.stdout, r.stderr


def lock_holders(sudo):
    """Who holds the package manager's locks: 'command (pid)', or ''."""
    code, out, _ = run(sudo + ["lslocks", "-n", "-o", "PID,COMMAND,PATH"], timeout=30)
    held = sorted({f"{f[1]} ({f[0]})" for f in (line.split(None, 2) for line in out.splitlines())
                   if len(f) == 3 and f[2].startswith(("/var/lib/dpkg/lock", "/var/lib/apt/lists/lock"))})
    return ", ".join(held) if code == 0 else ""


def apt_get(sudo, *argv):
    """apt-get, waiting for the package manager's lock (DPkg::Lock::Timeout,
    scaled) and saying so when another process held it."""
    wait = max(1, round(scaled(600)))
    holders = lock_holders(sudo)
    if holders:
        print(f"the package manager's lock is held by {holders}; apt-get {argv[0]} waits for it (at most {wait} s)")
    started = time.monotonic()
    apt = sudo + ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q", "-o", f"DPkg::Lock::Timeout={wait}"]
    # The wait for the lock, then the work.
    result = run(apt + list(argv), timeout=600 + 600)
    if holders:
        print(f"apt-get {argv[0]} ended after {time.monotonic() - started:.1f} s, the wait for the lock included")
    return result


def the_package(out):
    debs = glob.glob(os.path.join(out, "zeichnen_*_amd64.deb"))
    check(len(debs) == 1, f"{len(debs)} packages zeichnen_*_amd64.deb in {out}; run the build step first")
    return debs[0]


def build(args):
    shutil.rmtree(args.out, ignore_errors=True)
    code, out, err = run(["bash", os.path.join(ROOT, "scripts/package.sh"), args.out], cwd=ROOT, timeout=1200)
    # What setup.sh says about the package manager's lock, also on success.
    for line in out.splitlines():
        if "lock" in line:
            print(line)
    check(code == 0, f"scripts/package.sh failed:\n{out}\n{err}")
    deb = the_package(args.out)
    version = open(os.path.join(ROOT, "CMakeLists.txt")).read().split("project(Zeichnen VERSION ", 1)[1].split()[0]
    check(os.path.basename(deb) == f"zeichnen_{version}_amd64.deb", f"the package is named {deb}")
    fields = {f: run(["dpkg-deb", "-f", deb, f])[1].strip() for f in
              ("Package", "Section", "Maintainer", "Depends", "Description")}
    check(fields["Package"] == "zeichnen" and fields["Section"] == "graphics", f"fields {fields}")
    # dpkg-shlibdeps' work: the Qt libraries the binary links, with versions.
    for lib in ("libqt6widgets6 (>=", "libqt6gui6 (>=", "libqt6core6 (>=", "libc6 (>="):
        check(lib in fields["Depends"], f"Depends: {fields['Depends']} lacks {lib}")
    check("developers" in fields["Maintainer"], f"Maintainer: {fields['Maintainer']}")
    description = fields["Description"]
    check("Zeichenprogramm" in description and "drawing program" in description
          and "zeichnet" in description and "draws" in description,
          f"the description is not in German and English:\n{description}")
    print(f"built {deb}")


def lintian(args):
    deb = the_package(args.out)
    code, out, err = run(["lintian", "--pedantic", "--fail-on", "error,warning", deb])
    print(out.strip() or "lintian: no tags")
    check(code == 0, f"lintian reports errors or warnings:\n{out}{err}")


def file_list():
    found = set()
    for top in WATCHED:
        for folder, dirs, files in os.walk(top):
            found.update(os.path.join(folder, name) for name in dirs + files)
    return found


def installed_packages():
    _, out, _ = run(["dpkg-query", "-W", "-f", "${Package} ${db:Status-Abbrev}\n"])
    return {line.split()[0] for line in out.splitlines() if line.split()[1:2] == ["ii"]}


def system_tests_asked_for():
    return os.environ.get("CI") == "true" or os.environ.get("ZEICHNEN_SYSTEM_TESTS") == "1"


def install(args):
    if not system_tests_asked_for():
        print("SKIPPED: installs into this machine's system; runs with ZEICHNEN_SYSTEM_TESTS=1 or in CI (CI=true)")
        return SKIP
    deb = os.path.abspath(the_package(args.out))
    sudo = []
    if os.geteuid() != 0:
        if not shutil.which("sudo") or run(["sudo", "-n", "true"])[0] != 0:
            print("SKIPPED: installing a package needs root or sudo without a password")
            return SKIP
        sudo = ["sudo", "-n"]
    before_packages = installed_packages()
    if "zeichnen" in before_packages:
        print("SKIPPED: zeichnen is installed on this machine already; it is left alone")
        return SKIP
    before = file_list()
    brought = set()
    started = time.monotonic()
    try:
        code, out, err = apt_get(sudo, "install", "--no-install-recommends", deb)
        check(code == 0, f"apt-get install failed:\n{out}\n{err}")
        brought = installed_packages() - before_packages - {"zeichnen"}
        check("zeichnen" in installed_packages(), "zeichnen is not installed after apt-get install")

        program = shutil.which("zeichnen", path="/usr/local/bin:/usr/bin:/bin")
        check(program == "/usr/bin/zeichnen", f"zeichnen on the PATH is {program}")
        _, listing, _ = run(["dpkg-query", "-L", "zeichnen"])
        files = {os.path.relpath(p, "/usr") for p in listing.split("\n")
                 if p.startswith("/usr/") and os.path.isfile(p)}
        failures = check_installed("/usr", args.icon, files)
        check(not failures, "the installed package:\n" + "\n".join(failures))
        start_and_close(program, args)
    finally:
        code, out, err = apt_get(sudo, "purge", "zeichnen", *sorted(brought))
        still = "zeichnen" in installed_packages()
    check(code == 0 and not still, f"apt-get purge failed:\n{out}\n{err}")
    after = file_list()
    check(after == before, f"after purging, added: {sorted(after - before)[:20]}, gone: {sorted(before - after)[:20]}")
    print(f"installed, checked, started, closed and purged in {time.monotonic() - started:.1f} s"
          + (f" (with {sorted(brought)})" if brought else ""))
    return 0


def start_and_close(program, args):
    """The installed program starts in an X session and exits with 0 when its window is closed."""
    import e2e  # the X session of the end-to-end tests

    class Args:
        pass
    session_args = Args()
    session_args.program, session_args.workdir = program, args.workdir
    session = e2e.Session(session_args)
    try:
        session.start()
        session.start_program()
        session.close_window()
    finally:
        end_all_children()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("step", choices=["build", "lintian", "install"])
    p.add_argument("--out", required=True, help="the folder of the package build")
    p.add_argument("--icon", help="MAINICON.xpm, the icon's design")
    p.add_argument("--workdir", help="a folder for the X session")
    args = p.parse_args()
    become_subreaper()
    # ctest ends a test that runs too long with SIGTERM: purge on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    try:
        return {"build": build, "lintian": lintian, "install": install}[args.step](args) or 0
    except Failure as e:
        print(f"FAILED {args.step}: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
