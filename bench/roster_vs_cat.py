#!/usr/bin/env python3
"""Times the roster on a large piped-in script against cat copying the same bytes.

The script inserts 1,000,000 distinct 8-byte IDs, lists them and leaves with choice 4. Each
round runs the roster (script on standard input, output to a fresh file) and then cat copying
the script and the roster's expected output into a fresh file, so both move the same bytes
through the same kinds of files. Previous output files are removed outside the timing. Prints
the median of the per-round ratios roster / cat, and the medians of each.

usage: bench/roster_vs_cat.py [ROSTER] [--rounds N] [--inserts N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

from runs import timed



def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roster", nargs="?", default="build/roster")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--inserts", type=int, default=1_000_000)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="roster-bench-") as work:
        script = os.path.join(work, "script")
        with open(script, "w") as f:
            f.write("".join(f"1\n{i:08d}\n" for i in range(args.inserts)))
            f.write("3\n4\n")
        expected = os.path.join(work, "expected")
        timed([args.roster], script, expected)
        out = os.path.join(work, "out")
        copy = [ "cat", script, expected]

        roster_times, cat_times, ratios = [], [], []
        for _ in range(args.rounds):
            roster_times.append(timed([args.roster], script, out))
            cat_times.append(timed(copy, "/dev/null", out))
            ratios.append(roster_times[-1] / cat_times[-1])

        size_in = os.path.getsize(script) / 1e6
        size_out = os.path.getsize(expected) / 1e6
        print(f"{args.inserts} inserts: {size_in:.1f} MB in, {size_out:.1f} MB out, {args.rounds} rounds")
        print(f"roster median {statistics.median(roster_times) * 1e3:.1f} ms, "
              f"cat median {statistics.median(cat_times) * 1e3:.1f} ms")
        print(f"median ratio roster / cat: {statistics.median(ratios):.2f} "
              f"(min {min(ratios):.2f}, max {max(ratios):.2f})")


if __name__ == "__main__":
    main()
