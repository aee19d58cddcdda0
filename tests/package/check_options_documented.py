#!/usr/bin/env python3
"""Checks that the manual page and the bash completion keep up with the
program's options, as `sarvelo --help` lists them when the test runs.

    check_options_documented.py SARVELO MANUAL_PAGE COMPLETION

Every option of --help is an item of the page's OPTIONS section and is
offered by the completion, and neither names an option that --help does not
have. The completion's values (zones, file names, --opt=value) are tried in
bash, and the page is formatted with groff's warnings on when groff is
installed. Prints each problem and ends with status 1 when there is one.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

OPTION = re.compile(r"(?<![\w-])--?[A-Za-z][\w-]*")


def help_options(program):
    """The option names of --help's lines ("-h", "--help", "--at", ...)."""
    text = subprocess.run([program, "--help"], check=True, capture_output=True, text=True).stdout
    names = set()
    for line in text.splitlines():
        # "  -h, --help   Show ..." or "  --at <YYYY-MM-DD HH:MM[:SS]>  The ...": the label
        # is what stands before its value's <...> or the gap before the description.
        m = re.match(r"^  (-[^<]*?)(?: <[^>]*>)?(?: {2,}|$)", line)
        if m:
            names.update(OPTION.findall(m.group(1)))
    return names


def page_options(page):
    """The options that head an item (.TP) of the page's OPTIONS section."""
    with open(page, encoding="utf-8") as f:
        lines = f.read().splitlines()
    names, in_options, heading = set(), False, False
    for line in lines:
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
            continue
        if not in_options:
            continue
        if line.startswith(".TP"):
            heading = True
            continue
        if heading:
            names.update(OPTION.findall(line.replace("\\-", "-")))
            heading = False
    return names


def complete(completion, words, folder):
    """What the completion offers for `words` (the last being completed), run in bash
    in `folder`. Bash splits "--zone=Eur" into "--zone", "=", "Eur"; so do the callers."""
    script = (
        'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); '
        "_sarvelo; printf '%s\\n' \"${COMPREPLY[@]}\""
    )
    out = subprocess.run(["bash", "-c", script, "bash", completion, *words], cwd=folder,
                         check=True, capture_output=True, text=True).stdout
    return {line for line in out.splitlines() if line}


def main():
    program, page, completion = sys.argv[1:4]
    problems = []
    options = help_options(program)
    if "--help" not in options or len(options) < 3:
        problems.append(f"could not read the options from {program} --help: {sorted(options)}")

    documented = page_options(page)
    for name in sorted(options - documented):
        problems.append(f"{page}: --help has {name}, the OPTIONS section has no item for it")
    for name in sorted(documented - options):
        problems.append(f"{page}: OPTIONS has an item for {name}, which --help does not have")

    with tempfile.TemporaryDirectory() as folder:
        offered = complete(completion, ["sarvelo", ""], folder)
        for name in sorted(options - offered):
            problems.append(f"{completion}: --help has {name}, the completion does not offer it")
        for name in sorted(offered - options):
            problems.append(f"{completion}: offers {name}, which --help does not have")

        # Values: the zone database's names (in both spellings of the option), file
        # names where a file is wanted, and only charts files or folders for --natal.
        for name in ("notes.txt", "ada.aaf", "Family.AAF"):
            open(os.path.join(folder, name), "w").close()
        os.mkdir(os.path.join(folder, "charts"))
        cases = [
            (["sarvelo", "--zone", "Europe/Lis"], {"Europe/Lisbon"}),
            (["sarvelo", "--zone", "=", "America/New_Y"], {"America/New_York"}),
            (["sarvelo", "--positions", "--zone", "Etc/UT"], {"Etc/UTC"}),
            (["sarvelo", "--settings", ""], {"notes.txt", "ada.aaf", "Family.AAF", "charts"}),
            (["sarvelo", "--render", "no"], {"notes.txt"}),
            (["sarvelo", "--natal", ""], {"ada.aaf", "Family.AAF", "charts"}),
            (["sarvelo", "--natal", "=", "a"], {"ada.aaf"}),
            (["sarvelo", "--format", ""], {"text", "json", "csv", "ics"}),
            (["sarvelo", "--at", ""], set()),
        ]
        for words, expected in cases:
            got = complete(completion, words, folder)
            if got != expected:
                problems.append(f"{completion}: {' '.join(words[1:])!r} offers {sorted(got)}, "
                                f"expected {sorted(expected)}")

    # The page formats without a warning (an unknown macro, a bad escape).
    if shutil.which("groff"):
        run = subprocess.run(["groff", "-man", "-ww", "-z", "-Tutf8", page], capture_output=True, text=True)
        if run.returncode != 0 or run.stderr.strip():
            problems.append(f"{page}: groff warns: {run.stderr.strip()}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
