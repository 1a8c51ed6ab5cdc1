#!/usr/bin/env python3
"""Soak run: long generated scripts mixing inserts, deletes of present and absent IDs, listings,
bad tokens and quit questions answered 0, fed to the roster with output to /dev/null. Each
length ends with the same roster size, so the peak memory of the runs must stay about the same
however long the script: memory follows the roster, not the length of the run.

usage: tests/soak.py ROSTER [--commands N] [--roster-size N]
Runs N commands and N / 4 commands; fails unless both end with status 0 and the longer run's
peak memory stays within 1.25 times the shorter one's (plus 1 MiB).
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile


def script(commands, roster_size, seed):
    """A script of about `commands` commands that ends with `roster_size` students and choice 4."""
    rng = random.Random(seed)
    present = []
    serial = 0
    out = []
    for _ in range(commands):
        kind = rng.random()
        if kind < 0.40 and len(present) < roster_size:
            serial += 1
            present.append(f"S{serial}")
            out.append(f"1 {present[-1]}\n")
        elif kind < 0.60 and present:
            gone = present.pop(rng.randrange(len(present)))
            out.append(f"2 {gone}\n")
        elif kind < 0.70:
            out.append(f"2 absent{rng.randrange(1000)}\n")
        elif kind < 0.80:
            out.append(rng.choice(["x\n", "abc 0\n", "-\n", "ID\n"]))
        elif kind < 0.90:
            out.append(f"{rng.choice([0, 5, 9, -3, 4294967296])}\n0\n")
        elif kind < 0.9002:
            out.append("3\n")
        else:
            serial += 1
            out.append(f"1 S{serial}\n2 S{serial}\n")
    while len(present) < roster_size:
        serial += 1
        present.append(f"S{serial}")
        out.append(f"1 {present[-1]}\n")
    out.append("3\n4\n")
    return "".join(out)


def run(roster, path):
    """Runs the roster on the script at path; returns (status, peak memory in KiB).

    GNU time starts the roster, so that the peak is the roster's own and not that of this
    script's process, which a child would inherit until it starts the roster."""
    with open(path, "rb") as stdin:
        done = subprocess.run(["/usr/bin/time", "-f", "%x %M", roster], stdin=stdin,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    status, peak = done.stderr.strip().splitlines()[-1].split()
    return int(status), int(peak)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("roster")
    parser.add_argument("--commands", type=int, default=10_000_000)
    parser.add_argument("--roster-size", type=int, default=1000)
    args = parser.parse_args()

    peaks = {}
    with tempfile.TemporaryDirectory(prefix="roster-soak-") as work:
        for commands in (args.commands // 4, args.commands):
            path = os.path.join(work, "script")
            with open(path, "w") as f:
                f.write(script(commands, args.roster_size, seed=commands))
            size = os.path.getsize(path)
            status, peak = run(args.roster, path)
            print(f"{commands:,} commands ({size / 1e6:.0f} MB): status {status}, "
                  f"peak memory {peak:,} KiB, final roster {args.roster_size:,}")
            if status != 0:
                sys.exit(f"the roster ended with status {status}")
            peaks[commands] = peak
    short, long = peaks[args.commands // 4], peaks[args.commands]
    if long > short * 1.25 + 1024:
        sys.exit(f"peak memory grew with the script's length: {short} KiB -> {long} KiB")
    print("peak memory stays with the roster's size, not the script's length")


if __name__ == "__main__":
    main()
