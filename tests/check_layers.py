#!/usr/bin/env python3
"""Checks that the layers point one way.

Every source folder has a place in LAYERS, lowest first. A file may include
the project's headers from its own folder and from the folders below it,
never from one above it (nor from a folder that is in no layer); the folders
marked "no Qt" include no Qt header. What a file defines lies in the
namespace of its layer (sarvelo::windows for windows/, sarvelo::platform for
platform/qt/), as the comment that closes the namespace says. Prints each offending line as
file:line: text and ends with status 1 when there is one.

    python3 tests/check_layers.py SOURCE_DIR
"""

import os
import re
import sys

# Lowest first: (folder, whether it may use Qt).
LAYERS = [
    ("core", False),              # angles and dates
    ("platform", False),          # files, paths, the program's process, time zones
    ("charts", False),            # the birth charts the user keeps, their AAF file
    ("ephemeris", False),         # positions and data files
    ("settings", False),          # the settings file
    ("aspects", False),           # the searches and their exports
    ("almanac", False),           # the Sun's rising and setting, the planetary hours
    ("election", False),          # the search for times when conditions hold
    ("aspects/calendar", False),  # the iCalendar writer (libical)
    ("atlas", False),             # places by name (libgeonames)
    ("session", False),           # what one run holds: the settings in use, the ephemeris state, the prompts
    ("platform/qt", True),        # the desktop services and the placement of windows
    ("clock", True),              # the clock model
    ("windows", True),            # the main window, the dialogs, the wheel, printing
    ("program", True),            # the command line and the two programs' start
]

CLOSING = re.compile(r"^\}\s*//\s*namespace sarvelo::(\w+)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z0-9]*$|^Qt[A-Za-z]*/")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    rank = {folder: i for i, (folder, _) in enumerate(LAYERS)}
    faults = []
    for folder, qt in LAYERS:
        path = os.path.join(root, folder)
        if not os.path.isdir(path):
            faults.append(f"{folder}: the folder is missing")
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith((".h", ".cpp", ".inc")):
                continue
            file = os.path.join(folder, name)
            with open(os.path.join(root, file), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    closing = CLOSING.match(line)
                    if closing and closing.group(1) != folder.split("/")[0]:
                        faults.append(f"{file}:{number}: {line.strip()}  (not the namespace of {folder})")
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, header = m.groups()
                    if kind == "<":
                        if not qt and QT_HEADER.match(header):
                            faults.append(f"{file}:{number}: {line.strip()}  (a folder without Qt)")
                        continue
                    included = os.path.dirname(header)
                    if included not in rank:
                        faults.append(f"{file}:{number}: {line.strip()}  ({included or 'no folder'} is in no layer)")
                    elif rank[included] > rank[folder]:
                        faults.append(f"{file}:{number}: {line.strip()}  ({included} is above {folder})")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
