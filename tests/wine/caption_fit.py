#!/usr/bin/python3
"""Every caption of the window fits its control at 96, 120, 144 and 192 dpi:
the measuring test (CaptionFitTest.cpp; fonts are the process's own, so it
measures from inside) runs once per dpi in one wine session of its own: one
prefix start, the dpi set in the registry, which each new process reads.

usage: caption_fit.py --test caption_fit_test.exe --session session.sh --workdir DIR
"""

import argparse
import os
import signal
import subprocess
import sys

from zeichnen_test.timescale import scaled

# wine as every test here starts it (see wine.sh)
WINE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine.sh")

DPIS = (96, 120, 144, 192)
TIMEOUT = 60


def main():
    parser = argparse.ArgumentParser()
    for name in ("--test", "--session", "--workdir"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    workdir = os.path.abspath(args.workdir)
    subprocess.run(["rm", "-rf", workdir], check=True)
    os.makedirs(workdir)
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    # Room for the window at 192 dpi.
    env["ZEICHNEN_WINE_SCREEN"] = "2000x1500"

    def wine(*argv, timeout=60):
        r = subprocess.run([WINE, *argv], env=env, capture_output=True, timeout=scaled(timeout))
        return r.returncode, r.stdout.decode("utf-8", errors="replace")

    # ctest ends a test that runs too long with SIGTERM: the session ends with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    failed = []
    try:
        subprocess.run([args.session, "start", workdir], env=env, check=True, timeout=scaled(300),
                       stdout=subprocess.DEVNULL)
        env.update(DISPLAY=open(os.path.join(workdir, "display")).read().strip(),
                   WINEPREFIX=os.path.join(workdir, "prefix"), WINEDEBUG="-all",
                   WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d")
        for dpi in DPIS:
            # Where wine's user32 and gdi32 read the system's dpi, as session.sh sets it.
            for key in (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts"):
                code, _ = wine("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")
                if code != 0:
                    raise RuntimeError(f"reg add {key} failed")
            env["ZEICHNEN_DPI"] = str(dpi)
            code, out = wine(args.test, "--gtest_brief=1", timeout=TIMEOUT)
            print(f"{dpi} dpi:\n{out}", flush=True)
            if code != 0:
                failed.append(dpi)
    finally:
        subprocess.run([args.session, "stop", workdir], timeout=scaled(120))
    if failed:
        print(f"captions that do not fit at {failed} dpi")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
