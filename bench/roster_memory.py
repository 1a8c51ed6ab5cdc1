#!/usr/bin/env python3
"""Peak memory of the roster per student: the roster's peak with 2,000,000 students inserted
(distinct 8-byte IDs) less its peak with none, divided by the number of students, as GNU time
reports the peaks. Prints one line per roster given, so that two builds compare side by side.

usage: bench/roster_memory.py ROSTER... [--students N]
"""
import argparse
import os
import subprocess
import tempfile


def peak_kib(roster, students, work):
    path = os.path.join(work, f"script-{students}")
    if not os.path.exists(path):
        with open(path, "w") as script:
            script.writelines(f"1 {i:08d}\n" for i in range(students))
            script.write("4\n")
    timing = os.path.join(work, "timing")
    with open(path, "rb") as stdin:
        subprocess.run(["/usr/bin/time", "-o", timing, "-f", "%M", roster], stdin=stdin,
                       stdout=subprocess.DEVNULL, check=True)
    with open(timing) as f:
        return int(f.read().split()[-1])


def bytes_per_student(roster, students, work):
    """The roster's peak with students inserted less its peak with none, per student, and the
    two peaks in KiB."""
    empty = peak_kib(roster, 0, work)
    full = peak_kib(roster, students, work)
    return (full - empty) * 1024 / students, empty, full


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("rosters", nargs="+")
    parser.add_argument("--students", type=int, default=2_000_000)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="roster-memory-") as work:
        for roster in args.rosters:
            per, empty, full = bytes_per_student(roster, args.students, work)
            print(f"{roster}: peak {empty:,} KiB empty, {full:,} KiB with {args.students:,} "
                  f"students: {per:.1f} bytes per student")


if __name__ == "__main__":
    main()
