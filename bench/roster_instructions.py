#!/usr/bin/env python3
"""Counts, with callgrind, the instructions and the mispredicted conditional branches per student
of whole runs of the roster and the floor on the insert scripts of bench/roster_vs_floor.py
(1,000,000 inserts, a listing and choice 4, with each kind of ID). The counts do not depend on
the machine's load. Under valgrind the roster's pool checks and announces every block, so the
programs come from a profiling build whose pool does not see valgrind:

    cmake -S . -B build-prof -DCMAKE_CXX_FLAGS=-I$PWD/bench/profiling && cmake --build build-prof -j 6

usage: bench/roster_instructions.py [PROFILING_BUILD_DIR] [--inserts N]
"""
import argparse
import os
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

import plots
from runs import id_kinds, id_limit, inserts_script

PROGRAMS = {"roster": "roster", "floor": os.path.join("bench", "roster_floor")}


def counts(program, script, work):
    """The instructions and mispredicted conditional branches of one whole run."""
    out = os.path.join(work, f"callgrind.{os.getpid()}.{abs(hash((program, script)))}")
    with open(script, "rb") as stdin:
        subprocess.run(["valgrind", "-q", "--tool=callgrind", "--branch-sim=yes",
                        f"--callgrind-out-file={out}", program], stdin=stdin,
                       stdout=subprocess.DEVNULL, check=True)
    with open(out) as f:
        lines = f.read().splitlines()
    events = next(line for line in lines if line.startswith("events:")).split()[1:]
    totals = next(line for line in lines if line.startswith("summary:")).split()[1:]
    found = dict(zip(events, map(int, totals)))
    return found["Ir"], found["Bcm"]


def count(build, inserts):
    """The instructions and mispredicted conditional branches by (kind of ID, program), each
    program and script run at once."""
    with tempfile.TemporaryDirectory(prefix="roster-instructions-") as work:
        scripts = {}
        kinds = id_kinds(id_limit(build))
        for index, kind in enumerate(kinds):
            scripts[kind] = os.path.join(work, f"inserts-{index}")
            inserts_script(scripts[kind], kinds[kind](inserts))
        cases = [(kind, name) for kind in kinds for name in PROGRAMS]
        with ThreadPoolExecutor(len(cases)) as pool:
            found = dict(zip(cases, pool.map(
                lambda case: counts(os.path.join(build, PROGRAMS[case[1]]), scripts[case[0]], work),
                cases)))
    return found


def report(found, inserts):
    """The Markdown table of the counts per student."""
    lines = [f"Counted by callgrind over whole runs of {inserts:,} inserts, a listing and choice "
             "4, per student:", "",
             "| IDs | program | instructions | mispredicted conditional branches |",
             "|---|---|---:|---:|"]
    for (kind, name), (instructions, mispredicted) in found.items():
        lines.append(f"| {kind} | {name} | {instructions / inserts:.0f} | "
                     f"{mispredicted / inserts:.2f} |")
    return "\n".join(lines)


def plot(found, inserts):
    """The counts per student side by side, the roster's and the floor's, per kind of ID."""
    drawn = plots.figure("The roster against its floor: instructions and mispredicted branches "
                         f"per student, counted by callgrind over whole runs of {inserts:,} "
                         "inserts, a listing and choice 4", columns=2, width=10, height=3.6)
    if drawn is None:
        return
    fig, axes = drawn
    kinds = list(dict.fromkeys(kind for kind, _ in found))
    width = 0.8 / len(PROGRAMS)
    for which, (ax, label) in enumerate(zip(axes, ["instructions",
                                                   "mispredicted conditional branches"])):
        for index, name in enumerate(PROGRAMS):
            ax.bar([place + (index - (len(PROGRAMS) - 1) / 2) * width
                    for place in range(len(kinds))],
                   [found[(kind, name)][which] / inserts for kind in kinds], width, label=name)
        ax.set_xticks(range(len(kinds)), kinds)
        ax.grid(axis="x", visible=False)
        ax.set_xlabel("IDs")
        ax.set_ylabel(f"{label} per student")
        ax.set_title(label)
    axes[1].legend(loc="best")
    plots.save(fig, "instructions")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build-prof")
    parser.add_argument("--inserts", type=int, default=1_000_000)
    args = parser.parse_args()
    print(report(count(args.build, args.inserts), args.inserts))


if __name__ == "__main__":
    main()
