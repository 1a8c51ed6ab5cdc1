#!/usr/bin/env python3
"""Times the roster on a large script read from a file against cat copying the bytes the roster
reads and writes.

The script inserts N students (1,000,000 by default), lists them and leaves with choice 4, once
with each kind of ID (runs.id_kinds: distinct 8-byte IDs, and IDs of 1 byte to the ID limit
that the roster's build wrote beside it in roster_limits.json, drawn from a fixed seed). Each
round runs, for each script, the roster (script on standard input, output to a fresh file) and
then cat copying the script and the roster's expected output, both read from files, into a
fresh file (cat script expected_output >out): cat reads and writes every byte the roster reads
or writes, through the same kinds of files. Previous output files are removed outside the
timing. Prints, per kind of ID, the median of the per-round ratios roster / cat of wall times,
and the medians of each.

usage: bench/roster_vs_cat.py [ROSTER] [--rounds N] [--inserts N]
"""
import argparse
import os
import statistics
import tempfile

from runs import id_kinds, id_limit, inserts_script, timed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roster", nargs="?", default="build/roster")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--inserts", type=int, default=1_000_000)
    args = parser.parse_args()
    kinds = id_kinds(id_limit(os.path.dirname(args.roster)))

    with tempfile.TemporaryDirectory(prefix="roster-bench-") as work:
        scripts, expected = {}, {}
        for index, kind in enumerate(kinds):
            scripts[kind] = os.path.join(work, f"script-{index}")
            inserts_script(scripts[kind], kinds[kind](args.inserts))
            expected[kind] = scripts[kind] + ".expected"
            timed([args.roster], scripts[kind], expected[kind])
        out = os.path.join(work, "out")

        roster_times = {kind: [] for kind in kinds}
        cat_times = {kind: [] for kind in kinds}
        for _ in range(args.rounds):
            for kind in kinds:
                roster_times[kind].append(timed([args.roster], scripts[kind], out).wall)
                cat_times[kind].append(
                    timed(["cat", scripts[kind], expected[kind]], "/dev/null", out).wall)

        print(f"{args.inserts:,} inserts, a listing and choice 4; {args.rounds} rounds")
        for kind in kinds:
            ratios = [r / c for r, c in zip(roster_times[kind], cat_times[kind])]
            print(f"IDs {kind}: {os.path.getsize(scripts[kind]) / 1e6:.1f} MB in, "
                  f"{os.path.getsize(expected[kind]) / 1e6:.1f} MB out; "
                  f"roster median {statistics.median(roster_times[kind]) * 1e3:.1f} ms, "
                  f"cat median {statistics.median(cat_times[kind]) * 1e3:.1f} ms; "
                  f"median ratio roster / cat {statistics.median(ratios):.2f} "
                  f"(min {min(ratios):.2f}, max {max(ratios):.2f})")


if __name__ == "__main__":
    main()
