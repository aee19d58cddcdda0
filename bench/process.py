#!/usr/bin/env python3
"""Speed and memory of the whole sarvelo process, start-up included.

The library benchmarks time the searches inside one long-running program;
what a user waits for is the process: loading the libraries, reading the
settings, the computation and the output. This runs the built program
headless, each command RUNS times after one warm-up run, with its output
going to /dev/null, and prints per command the median, minimum and maximum
of the wall time, the CPU time (user + system) and the peak memory (the
child's maximum resident set), with the target beside the median.

    python3 bench/process.py BUILD_DIR [--runs N] [--quick]

--quick leaves out the century of events (about ten seconds a run).
A settings file made for the benchmark (New York, a special angle of 72
degrees, the build's ephemeris data) keeps runs comparable.
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

# label, arguments, runs (None: --runs), targets: wall seconds, CPU seconds, peak MiB
COMMANDS = [
    ("--positions", ["--positions", "--at", "2026-12-12 14:05"], None, (0.010, None, None)),
    ("--events, one day", ["--events", "--day", "2026-12-12"], None, (None, None, None)),
    ("--events --days 365", ["--events", "--day", "2026-12-12", "--days", "365"], None, (0.15, None, None)),
    ("--events --days 365 --json", ["--events", "--day", "2026-12-12", "--days", "365", "--json"], None,
     (None, None, None)),
    ("--events --days 36525", ["--events", "--day", "2026-12-12", "--days", "36525"], 1, (15.0, None, 30.0)),
]

SETTINGS = """[EPHEM]
Directory={ephem}
[SETUP]
GMT=-5
[DAY LIGHT SAVINGS]
VALUE=0
[LONGITUDE]
DEGREE=74
MINUTES=0
DIRECTION=W
[LATITUDE]
DEGREE=40
MINUTES=43
DIRECTION=N
[OPTIONS HOR]
ANG1=72
"""


def run_once(argv):
    """Wall seconds, CPU seconds and peak MiB of one run of argv."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=null, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        errors = child.stderr.read().decode(errors="replace")
        child.stderr.close()
        child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)}: exit {child.returncode}\n{errors}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


def spread(values, unit, target):
    text = f"{statistics.median(values):9.4f} {unit} (min {min(values):.4f}, max {max(values):.4f})"
    if target is not None:
        verdict = "ok" if statistics.median(values) <= target else "OVER"
        text += f"  target {target:g} {unit}: {verdict}"
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", help="the build directory (holds sarvelo and ephem/)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--quick", action="store_true", help="leave out the century of events")
    args = parser.parse_args()

    program = os.path.join(args.build, "sarvelo")
    ephem = os.path.join(os.path.abspath(args.build), "ephem") + "/"
    if not os.path.isfile(os.path.join(ephem, "JUPITER")):
        sys.exit(f"no ephemeris data in {ephem} (build the ephem-data target)")

    with tempfile.TemporaryDirectory() as home:
        settings = os.path.join(home, "ORVANS.INI")
        with open(settings, "w") as f:
            f.write(SETTINGS.format(ephem=ephem))
        print(f"{program}, {os.cpu_count()} processors; medians of {args.runs} runs after one warm-up run"
              " (the century: one run)")
        for label, extra, runs, (wallTarget, cpuTarget, memTarget) in COMMANDS:
            if args.quick and "36525" in extra:
                continue
            argv = [program, "--settings", settings] + extra
            if runs is None:
                run_once(argv)  # warm-up: the files in the page cache
            results = [run_once(argv) for _ in range(runs or args.runs)]
            print(label)
            print("  wall  " + spread([r[0] for r in results], "s", wallTarget))
            print("  cpu   " + spread([r[1] for r in results], "s", cpuTarget))
            print("  peak  " + spread([r[2] for r in results], "MiB", memTarget))


if __name__ == "__main__":
    main()
