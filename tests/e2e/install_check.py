#!/usr/bin/python3
"""Installs the build into an empty prefix and checks what a desktop needs
to list the program as "Zeichnen" with its icon, and what a software centre
and a Debian system expect next to it (metainfo, manual page, copyright).
package_check.py runs the same checks on the installed Debian package.

usage: install_check.py --cmake CMAKE --build DIR --prefix DIR --icon MAINICON.xpm
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

EXPECTED_FILES = {
    "bin/zeichnen",
    "share/applications/zeichnen.desktop",
    "share/icons/hicolor/32x32/apps/zeichnen.png",
    "share/icons/hicolor/128x128/apps/zeichnen.png",
    "share/metainfo/zeichnen.metainfo.xml",
    "share/man/man1/zeichnen.1.gz",
    "share/doc/zeichnen/copyright",
    "share/doc/zeichnen/changelog.gz",
}


def run(*argv):
    r = subprocess.run(argv, capture_output=True)
    return r.returncode, r.stdout, r.stderr.decode(errors="replace")


def pixels(path):
    """(width, height, RGB bytes) of a picture, through ImageMagick."""
    code, out, err = run("convert", path, "-alpha", "off", "-depth", "8", "ppm:-")
    if code != 0:
        raise SystemExit(f"cannot read {path}: {err}")
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", out)
    w, h = int(m.group(1)), int(m.group(2))
    return w, h, out[m.end():m.end() + 3 * w * h]


def check_installed(prefix, icon_design, installed):
    """The failures of an installation under prefix (e.g. /usr) whose files,
    relative to prefix, are installed."""
    failures = []
    fail = failures.append
    if installed != EXPECTED_FILES:
        fail(f"installed {sorted(installed)}; missing {sorted(EXPECTED_FILES - installed)}, "
             f"unexpected {sorted(installed - EXPECTED_FILES)}")
    binary = os.path.join(prefix, "bin/zeichnen")
    if not os.access(binary, os.X_OK):
        fail("bin/zeichnen is not executable")

    desktop = os.path.join(prefix, "share/applications/zeichnen.desktop")
    if os.path.exists(desktop):
        code, out, err = run("desktop-file-validate", desktop)
        # Its warnings and hints count too: they name what some desktop would not show.
        if code != 0 or out.strip() or err.strip():
            fail(f"desktop-file-validate: {out.decode().strip()} {err.strip()}")
        lines = open(desktop, encoding="utf-8").read().splitlines()
        if not lines or lines[0] != "[Desktop Entry]":
            fail("the desktop entry does not start with [Desktop Entry]")
        entry = dict(line.split("=", 1) for line in lines if "=" in line and not line.startswith("#"))
        wanted = {"Type": "Application", "Name": "Zeichnen", "Exec": "zeichnen", "Icon": "zeichnen",
                  "StartupWMClass": "Zeichnen", "Terminal": "false"}
        for key, value in wanted.items():
            if entry.get(key) != value:
                fail(f"{key}={entry.get(key)!r}, expected {value!r}")
        if "Graphics" not in entry.get("Categories", "").split(";"):
            fail(f"Categories={entry.get('Categories')!r} lacks Graphics")
        comment = entry.get("Comment", "")
        # German, in the program's words: its figures and its surface.
        if not re.search(r"\b(Kreise|Rechtecke|Quadrate|Dreiecke)\b", comment) or "Fläche" not in comment:
            fail(f"Comment={comment!r} does not say in German what the program draws")
        # Exec names the installed binary.
        if not os.path.exists(os.path.join(prefix, "bin", entry.get("Exec", "").split(" ")[0])):
            fail(f"Exec={entry.get('Exec')!r} is not an installed program")
        icon = entry.get("Icon", "")
        for size in ("32x32", "128x128"):
            if not os.path.exists(os.path.join(prefix, f"share/icons/hicolor/{size}/apps/{icon}.png")):
                fail(f"no {size} icon named {icon!r} in the hicolor theme")

    small = os.path.join(prefix, "share/icons/hicolor/32x32/apps/zeichnen.png")
    large = os.path.join(prefix, "share/icons/hicolor/128x128/apps/zeichnen.png")
    if os.path.exists(small) and os.path.exists(large):
        design = pixels(icon_design)
        got_small = pixels(small)
        if got_small != design:
            fail("the 32x32 icon is not the program's embedded icon, MAINICON.xpm")
        w, h, big = pixels(large)
        if (w, h) != (128, 128):
            fail(f"the large icon is {w}x{h}")
        else:
            # The same design, each pixel a 4x4 block.
            blocks = bytes(b for y in range(128) for x in range(128)
                           for b in design[2][3 * ((y // 4) * 32 + x // 4):3 * ((y // 4) * 32 + x // 4) + 3])
            if big != blocks:
                fail("the 128x128 icon is not the 32x32 design scaled by four")

    metainfo = os.path.join(prefix, "share/metainfo/zeichnen.metainfo.xml")
    if os.path.exists(metainfo):
        # Infos are allowed: the id's domain is a reserved one (see the file).
        code, out, err = run("appstreamcli", "validate", "--pedantic", "--no-net", "--no-color", metainfo)
        if code != 0:
            fail(f"appstreamcli validate --pedantic: {out.decode().strip()} {err.strip()}")
        launchable = ET.parse(metainfo).getroot().findtext("launchable[@type='desktop-id']")
        if launchable != "zeichnen.desktop":
            fail(f"the metainfo launches {launchable!r}, not the installed desktop entry zeichnen.desktop")

    copyright_file = os.path.join(prefix, "share/doc/zeichnen/copyright")
    if os.path.exists(copyright_file):
        text = open(copyright_file, encoding="utf-8").read()
        if not text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/") \
                or "License: Expat" not in text or "The Zeichnen developers" not in text:
            fail("the copyright file is not the machine-readable MIT (Expat) licence of the Zeichnen developers")
    return failures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--cmake", required=True)
    p.add_argument("--build", required=True)
    p.add_argument("--prefix", required=True)
    p.add_argument("--icon", required=True)
    args = p.parse_args()

    shutil.rmtree(args.prefix, ignore_errors=True)
    code, _, err = run(args.cmake, "--install", args.build, "--prefix", args.prefix)
    if code != 0:
        print(f"cmake --install failed:\n{err}", file=sys.stderr)
        return 1
    installed = {os.path.relpath(os.path.join(d, f), args.prefix)
                 for d, _, files in os.walk(args.prefix) for f in files}
    failures = check_installed(args.prefix, args.icon, installed)
    for f in failures:
        print("FAILED:", f, file=sys.stderr)
    if not failures:
        print(f"installed and checked {len(installed)} files in {args.prefix}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
