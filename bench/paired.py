#!/usr/bin/env python3
"""Paired timing of two sarvelo programs, or of two precisions of one.

Runs each command alternately with the two programs (or the two argument
sets), RUNS times after one warm-up run each, output to /dev/null, on the
same settings file (New York, the given data folder), and prints per
command the median wall time of each side and the median of the paired
ratios (second / first): below 1 the second is faster. Pairing cancels most
of the noise of a shared machine, which a difference of two medians keeps.

    python3 bench/paired.py EPHEM_DIR FIRST_PROGRAM [SECOND_PROGRAM] [--runs N]
        [--first-args "..."] [--second-args "..."]

With one program, the two sides differ by their arguments only; by default
--precision classic against --precision precise.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import tempfile
import time

from process import SETTINGS  # the same settings file as the process benchmark

COMMANDS = [
    ("--events, a year", ["--events", "--day", "2026-01-01", "--days", "365"]),
    ("--positions", ["--positions", "--at", "2026-12-12 14:05"]),
]



def wall(argv):
    start = time.perf_counter()
    subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("ephem")
    parser.add_argument("first")
    parser.add_argument("second", nargs="?")
    parser.add_argument("--runs", type=int, default=11)
    parser.add_argument("--first-args", default=None)
    parser.add_argument("--second-args", default=None)
    args = parser.parse_args()
    second = args.second or args.first
    first_extra = shlex.split(args.first_args if args.first_args is not None else
                              ("" if args.second else "--precision classic"))
    second_extra = shlex.split(args.second_args if args.second_args is not None else
                               ("" if args.second else "--precision precise"))
    ephem = os.path.join(os.path.abspath(args.ephem), "")
    with tempfile.TemporaryDirectory() as tmp:
        settings = os.path.join(tmp, "ORVANS.INI")
        with open(settings, "w") as f:
            f.write(SETTINGS.format(ephem=ephem))
        print("first:  %s %s\nsecond: %s %s" % (args.first, " ".join(first_extra), second, " ".join(second_extra)))
        for label, command in COMMANDS:
            a = [args.first, "--settings", settings] + command + first_extra
            b = [second, "--settings", settings] + command + second_extra
            wall(a)
            wall(b)
            times_a, times_b = [], []
            for i in range(args.runs):
                # Alternate which side goes first, so that neither always
                # follows the other's cache state.
                if i % 2 == 0:
                    times_a.append(wall(a))
                    times_b.append(wall(b))
                else:
                    times_b.append(wall(b))
                    times_a.append(wall(a))
            ratios = [y / x for x, y in zip(times_a, times_b)]
            print("%-20s first %.3f s  second %.3f s  second/first %.3f (median of %d pairs; %.3f to %.3f)" % (
                label, statistics.median(times_a), statistics.median(times_b), statistics.median(ratios),
                args.runs, min(ratios), max(ratios)))


if __name__ == "__main__":
    main()
