#!/usr/bin/env python3
"""Times the roster's batch runs against the floor program, cat and, optionally, another roster.

Scripts (made once, in a temporary folder):
  inserts   1,000,000 inserts of distinct 8-byte IDs, a listing and choice 4 (11 MB in, 140 MB out)
  mixed     200,000 inserts of random IDs, 50,000 deletes of random inserted IDs, a listing
  walk-N    N inserts then K deletes of an absent ID (each walks all N students), and its
            control: the same K deletes first, on the empty roster, then the N inserts. The
            same bytes go in and out; the difference in time over K * N is the cost per
            student walked.
Each round runs every program on every script in turn (output to a fresh file) and, for the
inserts script, cat copying the script and its expected output. Every program's output is
compared byte for byte (cmp) with the roster's. Prints medians of per-round ratios.

usage: bench/roster_vs_floor.py ROSTER FLOOR [--before ROSTER] [--rounds N] [--skip-mixed]
"""
import argparse
import os
import random
import resource
import statistics
import subprocess
import sys
import tempfile
import time

from runs import timed



def same(a, b):
    return subprocess.call(["cmp", "-s", a, b]) == 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roster")
    parser.add_argument("floor")
    parser.add_argument("--before")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--skip-mixed", action="store_true")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="roster-floor-") as work:
        scripts = {}

        def script(name, text):
            path = os.path.join(work, name)
            with open(path, "w") as f:
                f.write(text)
            scripts[name] = path

        script("inserts", "".join(f"1\n{i:08d}\n" for i in range(1_000_000)) + "3\n4\n")
        if not args.skip_mixed:
            r = random.Random(17)
            ids = [f"S{r.randrange(10**9)}" for _ in range(200_000)]
            script("mixed", "".join(f"1\n{i}\n" for i in ids)
                   + "".join(f"2\n{r.choice(ids)}\n" for _ in range(50_000)) + "3\n4\n")
        walks = {10_000: 20_000, 100_000: 2_000, 1_000_000: 200}
        for n, k in walks.items():
            inserts = "".join(f"1\nS{i:07d}\n" for i in range(n))
            deletes = "2\nABSENT\n" * k
            script(f"walk-{n}", inserts + deletes + "4\n")
            script(f"control-{n}", deletes + inserts + "4\n")

        programs = {"roster": [args.roster], "floor": [args.floor]}
        if args.before:
            programs["before"] = [args.before]
        expected = {}
        for name, path in scripts.items():
            expected[name] = os.path.join(work, name + ".expected")
            timed(programs["roster"], path, expected[name])
        out = os.path.join(work, "out")

        times = {}  # (program, script) -> [seconds]
        for _ in range(args.rounds):
            for name, path in scripts.items():
                for program, argv in programs.items():
                    times.setdefault((program, name), []).append(timed(argv, path, out))
                    if not same(out, expected[name]):
                        sys.exit(f"{program} on {name}: output differs from the roster's")
                if name == "inserts":
                    times.setdefault(("cat", name), []).append(
                        timed(["cat", path, expected[name]], "/dev/null", out))

        def ratios(a, b, name):
            return [x / y for x, y in zip(times[(a, name)], times[(b, name)])]

        def median_ms(program, name):
            return statistics.median(times[(program, name)]) * 1e3

        print(f"{args.rounds} rounds; medians of per-round ratios (min-max)")
        for program in programs:
            print(f"inserts: {program} {median_ms(program, 'inserts'):.0f} ms")
        print(f"inserts: cat {median_ms('cat', 'inserts'):.0f} ms")
        for a, b in [("roster", "floor"), ("roster", "cat"), ("floor", "cat"), ("before", "roster"),
                     ("before", "cat")]:
            if a in programs or a == "cat":
                if (a, "inserts") in times and (b, "inserts") in times:
                    rs = ratios(a, b, "inserts")
                    print(f"inserts: {a} / {b} {statistics.median(rs):.3f} "
                          f"({min(rs):.3f}-{max(rs):.3f})")
        if "mixed" in scripts:
            for program in programs:
                print(f"mixed: {program} {median_ms(program, 'mixed'):.0f} ms")
            for a, b in [("before", "roster"), ("roster", "floor")]:
                if a in programs and b in programs:
                    rs = ratios(a, b, "mixed")
                    print(f"mixed: {a} / {b} {statistics.median(rs):.2f} "
                          f"({min(rs):.2f}-{max(rs):.2f})")
        for n, k in walks.items():
            for program in programs:
                per = [(w - c) / (k * n) * 1e9 for w, c in
                       zip(times[(program, f"walk-{n}")], times[(program, f"control-{n}")])]
                print(f"walk {n}: {program} {statistics.median(per):.2f} ns per student walked "
                      f"({min(per):.2f}-{max(per):.2f})")


if __name__ == "__main__":
    main()
