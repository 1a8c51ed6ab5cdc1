#!/usr/bin/env python3
"""Times the roster on a large piped-in script against cat copying the same bytes.

The script inserts N students (1,000,000 by default), lists them and leaves with choice 4, once
with each kind of ID (runs.ID_KINDS: distinct 8-byte IDs, and IDs of 1 to 19 bytes from a fixed
seed). Each round runs, for each script, the roster (script on standard input, output to a
fresh file) and then cat copying the script and the roster's expected output into a fresh file,
so both move the same bytes through the same kinds of files. Previous output files are removed
outside the timing. Prints, per kind of ID, the median of the per-round ratios roster / cat of
wall times, and the medians of each.

usage: bench/roster_vs_cat.py [ROSTER] [--rounds N] [--inserts N]
"""
import argparse
import os
import statistics
import tempfile

from runs import ID_KINDS, inserts_script, timed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roster", nargs="?", default="build/roster")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--inserts", type=int, default=1_000_000)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="roster-bench-") as work:
        scripts, expected = {}, {}
        for index, kind in enumerate(ID_KINDS):
            scripts[kind] = os.path.join(work, f"script-{index}")
            inserts_script(scripts[kind], kind, args.inserts)
            expected[kind] = scripts[kind] + ".expected"
            timed([args.roster], scripts[kind], expected[kind])
        out = os.path.join(work, "out")

        roster_times = {kind: [] for kind in ID_KINDS}
        cat_times = {kind: [] for kind in ID_KINDS}
        for _ in range(args.rounds):
            for kind in ID_KINDS:
                roster_times[kind].append(timed([args.roster], scripts[kind], out).wall)
                cat_times[kind].append(
                    timed(["cat", scripts[kind], expected[kind]], "/dev/null", out).wall)

        print(f"{args.inserts:,} inserts, a listing and choice 4; {args.rounds} rounds")
        for kind in ID_KINDS:
            ratios = [r / c for r, c in zip(roster_times[kind], cat_times[kind])]
            print(f"IDs {kind}: {os.path.getsize(scripts[kind]) / 1e6:.1f} MB in, "
                  f"{os.path.getsize(expected[kind]) / 1e6:.1f} MB out; "
                  f"roster median {statistics.median(roster_times[kind]) * 1e3:.1f} ms, "
                  f"cat median {statistics.median(cat_times[kind]) * 1e3:.1f} ms; "
                  f"median ratio roster / cat {statistics.median(ratios):.2f} "
                  f"(min {min(ratios):.2f}, max {max(ratios):.2f})")


if __name__ == "__main__":
    main()
