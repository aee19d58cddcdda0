#!/usr/bin/env python3
"""Speed and memory of the whole sarvelo process, start-up included.

The library benchmarks time the searches inside one long-running program;
what a user waits for is the process: loading the libraries, reading the
settings, the computation and the output. This runs the built program
headless, each command RUNS times after one warm-up run, with its output
going to /dev/null, and prints per command the median, minimum and maximum
of the wall time, the CPU time (user + system) and the peak memory (the
child's maximum resident set), with the target beside the median.

    python3 bench/process.py BUILD_DIR [--runs N] [--quick] [--window]

--quick leaves out the century of events (about ten seconds a run).
When Xvfb is installed, the clock window's start is timed too: from the
process's start to its first wheel on the screen of a private X server
(SARVELO_EXIT_AFTER_FIRST_PAINT makes the window end right there).
A settings file made for the benchmark (New York, a special angle of 72
degrees, the build's ephemeris data) keeps runs comparable.
"""

import argparse
import os
import shutil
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
    # A year of transits to a birth chart: the events as text, and the same
    # year drawn as a timeline picture.
    ("--events --days 365 --natal", ["--events", "--day", "2026-12-12", "--days", "365", "--natal", "{births}"],
     None, (None, None, None)),
    ("--timeline, a year, --natal", ["--timeline", "{home}/timeline.svg", "--day", "2026-12-12", "--days", "365",
                                     "--natal", "{births}"], None, (0.5, None, None)),
]

# The birth chart of the transits (an AAF record).
BIRTHS = """#A93:Doe,Jane,f,15.7.1965,10:00:30,New York,USA
#B93:*,40n42:51,74w00:21,5hw00,1
#ZNAM:America/New_York
"""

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


def run_once(argv, env=None, expect=None):
    """Wall seconds, CPU seconds and peak MiB of one run of argv; `expect`:
    a line its standard output must hold."""
    with tempfile.TemporaryFile() as out:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE, env=env)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        errors = child.stderr.read().decode(errors="replace")
        child.stderr.close()
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        printed = out.read().decode(errors="replace")
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)}: exit {child.returncode}\n{errors}")
    if expect is not None and expect not in printed.splitlines():
        sys.exit(f"{' '.join(argv)}: no line '{expect}' on standard output\n{errors}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0


# The window's start to its first painted wheel, target in wall seconds.
WINDOW_TARGET = 0.3


def start_x_server():
    """A private Xvfb and its display name, or (None, None) without Xvfb."""
    if shutil.which("Xvfb") is None:
        return None, None
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                              pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as f:
        number = f.readline().strip()
    if not number:
        server.kill()
        server.wait()
        return None, None
    return server, ":" + number


def time_window_start(program, settings, home, runs):
    server, display = start_x_server()
    if server is None:
        print("window start to first wheel: skipped (no Xvfb)")
        return
    try:
        env = dict(os.environ, DISPLAY=display, SARVELO_EXIT_AFTER_FIRST_PAINT="1",
                   TMPDIR=home, XDG_RUNTIME_DIR=home, XDG_CONFIG_HOME=home)
        env.pop("QT_QPA_PLATFORM", None)
        env.pop("WAYLAND_DISPLAY", None)
        argv = [program, "--settings", settings]
        run_once(argv, env, "first wheel painted")  # warm-up
        results = [run_once(argv, env, "first wheel painted") for _ in range(runs)]
        print("window start to first wheel (Xvfb)")
        print("  wall  " + spread([r[0] for r in results], "s", WINDOW_TARGET))
        print("  cpu   " + spread([r[1] for r in results], "s", None))
        print("  peak  " + spread([r[2] for r in results], "MiB", None))
    finally:
        server.terminate()
        server.wait()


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
    parser.add_argument("--window", action="store_true", help="only the window's start to its first wheel")
    args = parser.parse_args()

    program = os.path.join(args.build, "sarvelo")
    ephem = os.path.join(os.path.abspath(args.build), "ephem") + "/"
    if not os.path.isfile(os.path.join(ephem, "JUPITER")):
        sys.exit(f"no ephemeris data in {ephem} (build the ephem-data target)")

    with tempfile.TemporaryDirectory() as home:
        settings = os.path.join(home, "ORVANS.INI")
        with open(settings, "w") as f:
            f.write(SETTINGS.format(ephem=ephem))
        births = os.path.join(home, "births.aaf")
        with open(births, "w") as f:
            f.write(BIRTHS)
        print(f"{program}, {os.cpu_count()} processors; medians of {args.runs} runs after one warm-up run"
              " (the century: one run)")
        for label, extra, runs, (wallTarget, cpuTarget, memTarget) in COMMANDS:
            if args.window or (args.quick and "36525" in extra):
                continue
            argv = [program, "--settings", settings] + [a.format(births=births, home=home) for a in extra]
            if runs is None:
                run_once(argv)  # warm-up: the files in the page cache
            results = [run_once(argv) for _ in range(runs or args.runs)]
            print(label)
            print("  wall  " + spread([r[0] for r in results], "s", wallTarget))
            print("  cpu   " + spread([r[1] for r in results], "s", cpuTarget))
            print("  peak  " + spread([r[2] for r in results], "MiB", memTarget))
        time_window_start(program, settings, home, args.runs)


if __name__ == "__main__":
    main()
