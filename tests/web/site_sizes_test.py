#!/usr/bin/python3
"""The check of the docs' size block catches a hand edit: each planted edit
of a block written from the build's site must fail the check, naming what
differs and how to write the block anew; the block as written must pass.
And the size goal counts every script and module of the site: a copy of the
site at its goal passes, one byte more in any of them or a script of its own
fails, naming the figure.

usage: site_sizes_test.py --site DIR --toolchain TEXT
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import site_sizes  # noqa: E402

SCRIPT = site_sizes.__file__


def figure_changed(lines):
    row = next(i for i, line in enumerate(lines) if line.startswith("| `zeichnen.wasm`"))
    cells = lines[row].split("|")
    said = int(cells[2].replace(" ", "")) - 1000
    cells[2] = f" {site_sizes.number(said)} "
    lines[row] = "|".join(cells)
    return lines, [f"`zeichnen.wasm`, bytes: the docs say {site_sizes.number(said)}, the build has"]


def row_left_out(lines):
    return [line for line in lines if not line.startswith("| `sw.js`")], ["`sw.js`: not in the docs"]


def total_changed(lines):
    row = next(i for i, line in enumerate(lines) if line.startswith("| the whole site"))
    lines[row] = lines[row].rsplit("|", 2)[0] + "| 1 |"  # its gzipped figure
    return lines, ["the whole site", "gzipped: the docs say 1, the build has"]


def text_edited(lines):
    return ([line.replace("The code the page loads is", "The code the page loads was") for line in lines],
            ["the build's text: The code the page loads is"])


PLANTS = [figure_changed, row_left_out, total_changed, text_edited]


def check(doc, site, toolchain):
    return subprocess.run([sys.executable, "-B", SCRIPT, "--site", site, "--doc", doc, "--toolchain", toolchain,
                           "--check"], capture_output=True, text=True, timeout=60)


def grown(site, name, by):
    with open(os.path.join(site, name), "ab") as f:
        f.write(b" " * by)


# (name, what is done to a copy of the site, the goal against its code's size
# before, whether the check passes)
WITHIN = [
    ("at the goal", lambda site: None, 0, True),
    ("zeichnen.wasm a byte over", lambda site: grown(site, "zeichnen.wasm", 1), 0, False),
    ("zeichnen.js a byte over", lambda site: grown(site, "zeichnen.js", 1), 0, False),
    ("shell.js a byte over", lambda site: grown(site, "shell.js", 1), 0, False),
    ("sw.js a byte over", lambda site: grown(site, "sw.js", 1), 0, False),
    ("a script of its own", lambda site: grown(site, "icons/extra.js", 1), 0, False),
    ("a style sheet grown", lambda site: grown(site, "shell.css", 1000), 0, True),
    ("below the goal", lambda site: None, 1, True),
]


def within_cases(site):
    failures = []
    for name, change, slack, passes in WITHIN:
        with tempfile.TemporaryDirectory() as work:
            copy = os.path.join(work, "site")
            shutil.copytree(site, copy)
            goal = site_sizes.code_size(copy)[0] + slack
            change(copy)
            loaded = site_sizes.code_size(copy)[0]
            r = subprocess.run([sys.executable, "-B", SCRIPT, "--site", copy, "--within", "--goal", str(goal)],
                               capture_output=True, text=True, timeout=60)
            named = site_sizes.number(loaded) in r.stdout and site_sizes.number(goal) in r.stdout
            if (r.returncode == 0) != passes or not named:
                failures.append(f"within, {name}: exit {r.returncode} against a goal of {goal} for {loaded} "
                                f"bytes, the figures {'named' if named else 'not named'}:\n{r.stdout}{r.stderr}")
    return failures


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--site", required=True)
    p.add_argument("--toolchain", required=True)
    args = p.parse_args()
    built = site_sizes.block(args.site, args.toolchain)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        doc = os.path.join(work, "sizes.md")

        def write(lines):
            with open(doc, "w", encoding="utf-8") as f:
                f.write("\n".join(["# Sizes", "", "<!-- sizes:begin -->"] + lines + ["<!-- sizes:end -->", ""]))

        write(built)
        r = check(doc, args.site, args.toolchain)
        if r.returncode != 0:
            failures.append(f"the block as written fails the check:\n{r.stdout}{r.stderr}")
        for plant in PLANTS:
            lines, says = plant(list(built))
            write(lines)
            r = check(doc, args.site, args.toolchain)
            missing = [s for s in says + [doc, site_sizes.REGENERATE] if s not in r.stdout]
            if r.returncode != 1 or missing:
                failures.append(f"{plant.__name__}: exit {r.returncode}, the message lacks {missing}:\n{r.stdout}{r.stderr}")
        with open(doc, "w", encoding="utf-8") as f:
            f.write("# Sizes\n\nno block here\n")
        r = check(doc, args.site, args.toolchain)
        if r.returncode == 0 or "needs one block" not in r.stderr:
            failures.append(f"a file without the block: exit {r.returncode}:\n{r.stdout}{r.stderr}")
    failures += within_cases(args.site)
    cases = len(PLANTS) + 2 + len(WITHIN)
    for failure in failures:
        print("FAIL " + failure)
    print(f"{cases - len(failures)} of {cases} cases as they should be")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
