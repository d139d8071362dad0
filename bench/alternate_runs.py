#!/usr/bin/env python3
"""Times commands in alternated runs and reports medians.

    bench/alternate_runs.py [--runs N] [--warmup W] -n NAME -c CMD [-c CMD ...] -n NAME -c CMD ...

Each case is a name and one or more commands (split like a shell would, but
run without one) that run one after another and are timed together. The
cases take turns: run 1 of every case, then run 2 of every case, and so on,
so that a change in the machine's load falls on all of them alike. Reports
per case the median, lowest and highest wall time, the median peak resident
CPU time (user and system, all commands), the median peak resident memory
(the largest of its commands, as wait4 reports it: the figure that
/usr/bin/time -v calls "Maximum resident set size"), and the ratio of its
median wall time to the last case's. On a loaded machine the CPU time is the
steadier figure; the wall time is what a user waits.
"""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import time


def run_case(commands):
    """Wall seconds for the commands in turn, their CPU seconds, and their largest peak RSS in KB."""
    peak = 0
    cpu = 0.0
    start = time.perf_counter()
    for command in commands:
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            sys.exit(f"alternate_runs: {shlex.join(command)} exited with {process.returncode}")
        peak = max(peak, usage.ru_maxrss)
        cpu += usage.ru_utime + usage.ru_stime
    return time.perf_counter() - start, cpu, peak


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--warmup", type=int, default=2)
    parser.add_argument("-n", "--name", action="append", default=[], dest="names")
    parser.add_argument("-c", "--command", action="append", default=[], dest="commands")
    # -n and -c interleave; keep their order to know which commands belong to which case.
    cases = []
    argv = sys.argv[1:]
    options = []
    i = 0
    while i < len(argv):
        if argv[i] in ("-n", "--name") and i + 1 < len(argv):
            cases.append((argv[i + 1], []))
            i += 2
        elif argv[i] in ("-c", "--command") and i + 1 < len(argv) and cases:
            cases[-1][1].append(shlex.split(argv[i + 1]))
            i += 2
        else:
            options.append(argv[i])
            i += 1
    args = parser.parse_args(options)
    if not cases or any(not commands for _, commands in cases):
        parser.error("every case needs a name (-n) and at least one command (-c)")

    for _ in range(args.warmup):
        for _, commands in cases:
            run_case(commands)
    times = [[] for _ in cases]
    cpus = [[] for _ in cases]
    peaks = [[] for _ in cases]
    for _ in range(args.runs):
        for index, (_, commands) in enumerate(cases):
            seconds, cpu, peak = run_case(commands)
            times[index].append(seconds)
            cpus[index].append(cpu)
            peaks[index].append(peak)

    baseline = statistics.median(times[-1])
    print(f"| case | median ms | min ms | max ms | CPU ms | peak MB | × {cases[-1][0]} |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for index, (name, _) in enumerate(cases):
        median = statistics.median(times[index])
        print(f"| {name} | {median * 1000:.0f} | {min(times[index]) * 1000:.0f} | "
              f"{max(times[index]) * 1000:.0f} | {statistics.median(cpus[index]) * 1000:.0f} | {statistics.median(peaks[index]) / 1024:.1f} | "
              f"{median / baseline:.2f} |")


if __name__ == "__main__":
    main()
