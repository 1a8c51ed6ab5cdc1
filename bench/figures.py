#!/usr/bin/env python3
"""Measures, in one run, the figures that README.md and bench/README.md quote: the roster's batch
runs against the floor and cat (bench/roster_vs_floor.py), its memory per student
(bench/roster_memory.py), the walk benchmarks (bench/walk_report.py) and, on a profiling build,
the instructions per student (bench/roster_instructions.py), with the facts of the machine read
as the run starts and ends (lscpu's model and cache sizes, the core count, the
cores the run is pinned to, the load average). Prints them as Markdown; with --write, puts each
in the documents in place of the block between its markers, <!-- figures.py: NAME --> and
<!-- /figures.py: NAME -->, and fails if a marker is missing, and draws the batch runs, the walks
and the instructions in bench/plots/batch.svg, walk.svg and instructions.svg (where matplotlib
is installed).

usage: bench/figures.py [BUILD_DIR] [--profiling-build DIR] [--core K] [--rounds N] [--repetitions N] [--mixed] [--write]
"""
import argparse
import datetime
import json
import os
import shlex
import statistics
import subprocess
import sys
import tempfile

import roster_instructions
import roster_vs_floor
import walk_report
from roster_memory import bytes_per_student
from roster_vs_floor import INSERTS, inserts_name, measure, tables
from runs import BENCH_README, SOURCE, commit, id_kinds, id_limit, paragraph, pinning, write_blocks

STUDENTS_FOR_MEMORY = 2_000_000


def lscpu(*options):
    return json.loads(subprocess.check_output(["lscpu", "-J", *options], text=True))


def model():
    """lscpu's model name and the count of cores."""
    fields = {row["field"].rstrip(":"): row["data"] for row in lscpu()["lscpu"]}
    return f"{fields['Model name']}, {os.cpu_count()} cores"


def machine():
    """The model, the count of cores, and lscpu's size and count of each cache."""
    def kib(size):
        return float(size[:-1]) * {"K": 1, "M": 1 << 10, "G": 1 << 20}[size[-1]]

    caches = lscpu("-C=NAME,ONE-SIZE,ALL-SIZE")["caches"]
    sizes = ", ".join(
        f"{c['name']} {c['one-size']} × {round(kib(c['all-size']) / kib(c['one-size']))}"
        for c in caches)
    return f"{model()}; caches (`lscpu -C`): {sizes}"


def shared(load_before, load_after):
    return max(load_before, load_after) >= 1.5


def load():
    return os.getloadavg()[0]


def facts(command, started, measured_commit, load_before, load_after):
    return (paragraph(f"Measured {started:%Y-%m-%d %H:%M} UTC at commit {measured_commit}, "
                      f"{pinning()}, by")
            + f"\n\n    {command}\n\n"
            + paragraph(f"on {machine()}. {load_note(load_before, load_after)}"))


def load_note(load_before, load_after):
    text = (f"Load average (1 minute) {load_before:.1f} as the run began and {load_after:.1f} as "
            "it ended: ")
    if shared(load_before, load_after):
        return text + ("other work shared the machine, so the times are noisier than on a quiet "
                       "one; the ratios come from interleaved rounds of the same run.")
    return text + "the machine was otherwise idle."


def memory_definition():
    return (f"peak memory with {STUDENTS_FOR_MEMORY:,} students of 8-byte IDs inserted less the "
            f"peak with none, divided by {STUDENTS_FOR_MEMORY:,}, as GNU time reports the peaks")


def summary(runs, kinds, limit, rounds, per_student, command, started, load_before, load_after):
    def median(a, b, name):
        return statistics.median(x.wall / y.wall for x, y in zip(runs[(a, name)], runs[(b, name)]))

    uniform, varied = (inserts_name(kind) for kind in kinds)
    return paragraph(
        f"On a script of {INSERTS:,} inserts, a listing and choice 4, read from a file, its output "
        f"written into a fresh one, the roster takes **{median('roster', 'cat', uniform):.2f} "
        f"times as long as `cat`** with 8-byte IDs and **{median('roster', 'cat', varied):.2f} "
        f"times** with IDs of 1 to {limit} bytes, `cat` copying the script and the roster's "
        "output, both read from files, into a fresh file (`cat script expected_output >out`); "
        f"and {median('roster', 'floor', uniform):.2f} and {median('roster', 'floor', varied):.2f} "
        "times as long as a minimal program of the same shape, `bench/roster_floor.cpp` (medians "
        f"of {rounds} rounds' ratios of wall times). The roster needs **{per_student:.1f} bytes "
        f"per student**: {memory_definition()}. One run on {started:%Y-%m-%d} ({model()}, load "
        f"average {load_before:.1f} to {load_after:.1f}"
        + (", a machine shared with other work" if shared(load_before, load_after) else "")
        + f"; by `{command}`; the machine and the details in [bench/README.md](bench/README.md)).")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--profiling-build", default="build-prof",
                        help="a build whose pool does not see valgrind "
                             "(bench/roster_instructions.py)")
    parser.add_argument("--core", type=int, help="pin this run and every program it runs")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--mixed", action="store_true",
                        help="also time the mixed script (tens of seconds a program a round)")
    parser.add_argument("--write", action="store_true")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.profiling_build, "roster")):
        sys.exit(f"{args.profiling_build}/roster is missing: bench/roster_instructions.py says "
                 "how to make the profiling build")
    limit, profiling_limit = id_limit(args.build), id_limit(args.profiling_build)
    if profiling_limit != limit:
        sys.exit(f"{args.profiling_build} has an ID limit of {profiling_limit} bytes, "
                 f"{args.build} one of {limit}: rebuild the one that is behind")
    kinds = id_kinds(limit)
    everywhere = os.sched_getaffinity(0)
    if args.core is not None:
        os.sched_setaffinity(0, {args.core})
    command = shlex.join(["python3", "bench/figures.py", *sys.argv[1:]])
    started = datetime.datetime.now(datetime.timezone.utc)
    measured_commit = commit()
    load_before = load()

    roster = os.path.join(args.build, "roster")
    programs = {"roster": [roster], "floor": [os.path.join(args.build, "bench", "roster_floor")]}
    runs, sizes = measure(programs, kinds, args.rounds, args.mixed)
    with tempfile.TemporaryDirectory(prefix="roster-memory-") as work:
        per_student, _, _ = bytes_per_student(roster, STUDENTS_FOR_MEMORY, work)
    walk = walk_report.measure(args.build, args.repetitions)

    load_after = load()
    machine_block = facts(command, started, measured_commit, load_before, load_after)
    # Counts of instructions do not depend on the core, so their runs take the cores at once.
    os.sched_setaffinity(0, everywhere)
    instructions = roster_instructions.count(args.profiling_build, INSERTS)
    blocks = {
        "machine": machine_block,
        "batch": tables(runs, sizes, programs, kinds, args.rounds),
        "memory": paragraph(f"**{per_student:.1f} bytes** per student: "
                            f"{memory_definition()}."),
        "walk": walk_report.report(walk),
        "instructions": roster_instructions.report(instructions, INSERTS),
    }
    summary_block = summary(runs, kinds, limit, args.rounds, per_student, command, started,
                            load_before, load_after)
    for block in [*blocks.values(), summary_block]:
        print(block, end="\n\n")
    if args.write:
        write_blocks({BENCH_README: blocks,
                      os.path.join(SOURCE, "README.md"): {"summary": summary_block}})
        roster_vs_floor.plot(runs, programs, kinds, args.rounds)
        walk_report.plot(walk, args.repetitions)
        roster_instructions.plot(instructions, INSERTS)

if __name__ == "__main__":
    main()
