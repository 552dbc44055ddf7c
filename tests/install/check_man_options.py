#!/usr/bin/env python3
"""Each program's manual page names the options its --help names, no more and
no fewer, so the two cannot drift apart.

The options of --help are those on the lines that begin with an option; the
options of the manual page are those of the item lines (.TP) of its OPTIONS
section. Usage: check_man_options.py BIN-DIR MAN-SOURCE-DIR
"""
import re
import subprocess
import sys
from pathlib import Path

PROGRAMS = ["harvella", "harvella-cli", "vistelle", "groupsim"]
OPTION = re.compile(r"(?:^|[\s,])(--?[a-zA-Z][a-zA-Z-]*)")


def help_options(program):
    run = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60,
                         env={"QT_QPA_PLATFORM": "offscreen", "PATH": "/usr/bin:/bin"})
    if run.returncode != 0:
        raise SystemExit(f"{program} --help ended with {run.returncode}: {run.stderr}")
    options = set()
    for line in run.stdout.splitlines():
        if re.match(r"\s+-", line):
            # The option column: up to the first gap of two spaces.
            options.update(OPTION.findall(line.strip().split("  ")[0]))
    return options


def man_options(page):
    options = set()
    in_options = False
    lines = page.read_text(encoding="utf-8").splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1].strip('"') == "OPTIONS"
        elif in_options and line.startswith(".TP") and i + 1 < len(lines):
            item = re.sub(r"\\f[BIRP]", "", lines[i + 1]).replace("\\-", "-")
            item = re.sub(r"^\.[BIR]+\s+", "", item).replace('"', " ")
            options.update(OPTION.findall(" " + item))
    return options


def main():
    bin_dir, man_dir = Path(sys.argv[1]), Path(sys.argv[2])
    failed = False
    for program in PROGRAMS:
        page = next(p for p in (man_dir / f"{program}.1", man_dir / f"{program}.1.in") if p.exists())
        shown, described = help_options(str(bin_dir / program)), man_options(page)
        if not shown:
            print(f"{program}: --help names no option")
            failed = True
        for option in sorted(shown - described):
            print(f"{program}: {option} is in --help but not in {page.name}")
            failed = True
        for option in sorted(described - shown):
            print(f"{program}: {option} is in {page.name} but not in --help")
            failed = True
        if not failed:
            print(f"{program}: {' '.join(sorted(shown))}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
