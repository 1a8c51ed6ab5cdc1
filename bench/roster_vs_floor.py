#!/usr/bin/env python3
"""Times the roster's batch runs against the floor program, cat and, optionally, another roster.

Scripts (made once, in a temporary folder):
  inserts   1,000,000 inserts, a listing and choice 4, once with each kind of ID (runs.id_kinds:
            distinct 8-byte IDs, and IDs of 1 byte to the ID limit that the roster's build wrote
            beside it in roster_limits.json, drawn from a fixed seed)
  mixed     200,000 inserts of random IDs, 50,000 deletes of random inserted IDs, a listing
            (left out with --skip-mixed: each run takes tens of seconds)
  walk-N    N inserts then K deletes of an absent ID (each walks all N students), and its
            control: the same K deletes first, on the empty roster, then the N inserts. The
            same bytes go in and out; the difference in CPU time over K * N is the cost per
            student walked.
Each round runs every program on every script in turn (script on standard input, output to a
fresh file) and, for the inserts scripts, cat copying the script and its expected output, both
read from files, into a fresh file (cat script expected_output >out): every byte the roster
reads or writes. Every program's output is compared byte for byte (cmp) with the roster's.
Prints, as Markdown tables, medians of per-round ratios of wall times and the medians of each
program's times and page faults.

usage: bench/roster_vs_floor.py ROSTER FLOOR [--before ROSTER] [--rounds N] [--skip-mixed]
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile

import plots
from runs import id_kinds, id_limit, inserts_script, paragraph, timed

INSERTS = 1_000_000
WALKS = {10_000: 20_000, 100_000: 2_000, 1_000_000: 200}  # students -> deletes walking them all


def same(a, b):
    return subprocess.call(["cmp", "-s", a, b]) == 0


def inserts_name(kind):
    return f"inserts, IDs {kind}"


def measure(programs, kinds, rounds, mixed):
    """Runs every program in programs (a name -> argv dict whose first entry is the roster) on
    every script, the inserts scripts with each of kinds (runs.id_kinds), rounds times; returns
    the runs by (program, script) and the scripts' sizes."""
    with tempfile.TemporaryDirectory(prefix="roster-floor-") as work:
        scripts = {}

        def script(name, text):
            path = os.path.join(work, name)
            with open(path, "w") as f:
                f.write(text)
            scripts[name] = path

        for index, kind in enumerate(kinds):
            scripts[inserts_name(kind)] = os.path.join(work, f"inserts-{index}")
            inserts_script(scripts[inserts_name(kind)], kinds[kind](INSERTS))
        if mixed:
            r = random.Random(17)
            ids = [f"S{r.randrange(10**9)}" for _ in range(200_000)]
            script("mixed", "".join(f"1\n{i}\n" for i in ids)
                   + "".join(f"2\n{r.choice(ids)}\n" for _ in range(50_000)) + "3\n4\n")
        for n, k in WALKS.items():
            inserts = "".join(f"1\nS{i:07d}\n" for i in range(n))
            deletes = "2\nABSENT\n" * k
            script(f"walk-{n}", inserts + deletes + "4\n")
            script(f"control-{n}", deletes + inserts + "4\n")

        roster = next(iter(programs.values()))
        expected = {}
        sizes = {}
        for name, path in scripts.items():
            expected[name] = path + ".expected"
            timed(roster, path, expected[name])
            sizes[name] = (os.path.getsize(path), os.path.getsize(expected[name]))
        out = os.path.join(work, "out")

        runs = {}
        for _ in range(rounds):
            for name, path in scripts.items():
                for program, argv in programs.items():
                    runs.setdefault((program, name), []).append(timed(argv, path, out))
                    if not same(out, expected[name]):
                        sys.exit(f"{program} on {name}: output differs from the roster's")
                if name.startswith("inserts"):
                    runs.setdefault(("cat", name), []).append(
                        timed(["cat", path, expected[name]], "/dev/null", out))
        if "floor" in programs:
            floor_takes_the_rosters_pages(runs, kinds)
        return runs, sizes


def floor_takes_the_rosters_pages(runs, kinds):
    """Ends the run if the floor takes clearly more page faults than the roster: then its memory
    is not laid out as the roster's, and it bounds nothing."""
    for kind in kinds:
        roster, floor = (
            statistics.median(r.minor_faults for r in runs[(program, inserts_name(kind))])
            for program in ("roster", "floor"))
        if floor > 1.25 * roster:
            sys.exit(f"the floor takes {floor:,.0f} page faults on {inserts_name(kind)}, the "
                     f"roster {roster:,.0f}: its slabs are not the roster's")


def wall_ratios(runs, a, b, name):
    """Each round's wall time of program a over program b's on script name."""
    return [x.wall / y.wall for x, y in zip(runs[(a, name)], runs[(b, name)])]


def cpu_ratios(runs, a, b, name):
    return [(x.user + x.system) / (y.user + y.system)
            for x, y in zip(runs[(a, name)], runs[(b, name)])]


def pairs_of(programs):
    """The programs compared, each as (program, peer)."""
    pairs = [("roster", "floor"), ("roster", "cat"), ("floor", "cat")]
    if "before" in programs:
        pairs.append(("before", "roster"))
    return pairs


def walk_costs(runs, program, n, k):
    """Each round's ns of CPU time per student walked by program, with n students and k
    deletes."""
    return [((w.user + w.system) - (c.user + c.system)) / (k * n) * 1e9 for w, c in
            zip(runs[(program, f"walk-{n}")], runs[(program, f"control-{n}")])]


def spread(values, digits):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f})")


def tables(runs, sizes, programs, kinds, rounds):
    """The Markdown tables of the runs: ratios of wall times per round, each program's medians,
    the walk's cost per student and, if it ran, the mixed script."""
    pairs = pairs_of(programs)
    lines = [paragraph(f"{INSERTS:,} inserts, a listing and choice 4, each program reading the "
                       "script from a file and writing into a fresh one, and cat copying the "
                       "script and the roster's output, both read from files, into a fresh one "
                       f"(`cat script expected_output >out`); medians of {rounds} rounds' "
                       "ratios of wall times (min–max), and the roster against the floor in CPU "
                       "time:"),
             "",
             "| IDs | MB in, out | " + " | ".join(f"{a} / {b}" for a, b in pairs)
             + " | roster / floor, CPU time |",
             "|---|---:|" + "---:|" * (len(pairs) + 1)]
    for kind in kinds:
        name = inserts_name(kind)
        size_in, size_out = sizes[name]
        lines.append(f"| {kind} | {size_in / 1e6:.1f}, {size_out / 1e6:.1f} | "
                     + " | ".join(f"**{spread(wall_ratios(runs, a, b, name), 3)}**"
                                  if a == "roster" else spread(wall_ratios(runs, a, b, name), 3)
                                  for a, b in pairs)
                     + f" | {spread(cpu_ratios(runs, 'roster', 'floor', name), 3)} |")
    lines += ["", "Medians of the same runs:", "",
              "| IDs | program | wall ms | user ms | system ms | minor page faults |",
              "|---|---|---:|---:|---:|---:|"]
    for kind in kinds:
        name = inserts_name(kind)
        for program in [*programs, "cat"]:
            rs = runs[(program, name)]
            lines.append(f"| {kind} | {program} | "
                         f"{statistics.median(r.wall for r in rs) * 1e3:.1f} | "
                         f"{statistics.median(r.user for r in rs) * 1e3:.1f} | "
                         f"{statistics.median(r.system for r in rs) * 1e3:.1f} | "
                         f"{statistics.median(r.minor_faults for r in rs):,.0f} |")
    lines += ["", paragraph("The delete walk, ns of CPU time per student walked, (walk − "
                            "control) / (deletes × students): median (min–max) of the rounds:"),
              "",
              "| students | deletes | " + " | ".join(programs) + " |",
              "|---:|---:|" + "---:|" * len(programs)]
    for n, k in WALKS.items():
        cells = [spread(walk_costs(runs, program, n, k), 2) for program in programs]
        lines.append(f"| {n:,} | {k:,} | " + " | ".join(cells) + " |")
    if ("roster", "mixed") in runs:
        walls = ", ".join(
            f"{program} {statistics.median(r.wall for r in runs[(program, 'mixed')]):.1f} s"
            for program in programs)
        before = (f", before / roster {spread(wall_ratios(runs, 'before', 'roster', 'mixed'), 2)}"
                  if "before" in programs else "")
        lines += ["", paragraph("The mixed script (200,000 inserts, 50,000 deletes of random "
                                f"inserted IDs, a listing), median wall times: {walls}; roster / "
                                f"floor {spread(wall_ratios(runs, 'roster', 'floor', 'mixed'), 2)}"
                                f"{before}.")]
    return "\n".join(lines)


def plot(runs, programs, kinds, rounds):
    """The ratios of wall times per kind of ID, and the delete walk's cost per student against
    the students walked, each with the rounds' least and greatest."""
    drawn = plots.figure(f"The roster against its floor and cat: {INSERTS:,} inserts, a listing "
                         f"and choice 4, and the delete walk (medians of {rounds} rounds, "
                         "min–max)", columns=2, width=10, height=4.2)
    if drawn is None:
        return
    fig, (ratios, walk) = drawn
    series = [f"{a} / {b}" for a, b in pairs_of(programs)] + ["roster / floor, CPU time"]
    values, spreads = {}, {}
    for kind in kinds:
        name = inserts_name(kind)
        found = [wall_ratios(runs, a, b, name) for a, b in pairs_of(programs)]
        found.append(cpu_ratios(runs, "roster", "floor", name))
        for label, rs in zip(series, found):
            values[(kind, label)] = statistics.median(rs)
            spreads[(kind, label)] = (min(rs), max(rs))
    plots.ratio_bars(ratios, list(kinds), series, values, spreads)
    plots.ratio_axis(ratios, "time / the peer's")
    ratios.set_xlabel("IDs")
    ratios.set_title("wall time over the peer's in each round; the last bar CPU time")
    ratios.legend(loc="best")
    for program in programs:
        costs = [walk_costs(runs, program, n, k) for n, k in WALKS.items()]
        medians = [statistics.median(c) for c in costs]
        walk.errorbar(list(WALKS), medians, yerr=[[m - min(c) for m, c in zip(medians, costs)],
                                                  [max(c) - m for m, c in zip(medians, costs)]],
                      marker="o", capsize=2, label=program)
    plots.size_axis(walk, list(WALKS), "students walked")
    walk.set_ylim(bottom=0)
    walk.set_ylabel("ns of CPU time per student walked")
    walk.set_title("the delete walk, (walk − control) / (deletes × students)")
    walk.legend(loc="best")
    plots.save(fig, "batch")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roster")
    parser.add_argument("floor")
    parser.add_argument("--before")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--skip-mixed", action="store_true")
    args = parser.parse_args()
    programs = {"roster": [args.roster], "floor": [args.floor]}
    if args.before:
        programs["before"] = [args.before]
    kinds = id_kinds(id_limit(os.path.dirname(args.roster)))
    runs, sizes = measure(programs, kinds, args.rounds, not args.skip_mixed)
    print(tables(runs, sizes, programs, kinds, args.rounds))


if __name__ == "__main__":
    main()
