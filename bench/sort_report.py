#!/usr/bin/env python3
"""Runs the sort benchmarks and prints, per case, the time per element of list_sort, of
std::list::sort and of Boost.Intrusive's list::sort (when built with Boost) measured in the same
run (medians of interleaved repetitions), list_sort's ratios to them, and its calls of less per
element; then list_sort's instructions per element on 100,000 random keys, counted by
callgrind.

usage: bench/sort_report.py [BUILD_DIR] [--repetitions N] [--filter REGEX]
"""
import argparse
import os
import re
import subprocess
import tempfile

from runs import benchmark_medians


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--filter", default=".")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")

    medians = benchmark_medians(os.path.join(bench, "sort_bench"), args.repetitions, args.filter)

    peers = [("std_list_sort", "std::list::sort"),
             ("boost_intrusive_sort", "Boost.Intrusive list::sort, safe hook")]
    peers = [(name, label) for name, label in peers
             if any(run.startswith(name + "/") for run in medians)]
    print("| keys | n | list_sort ns/element | "
          + " | ".join(f"{label} ns/element" for _, label in peers) + " | "
          + " | ".join(f"ratio to {label}" for _, label in peers) + " | less calls/element |")
    print("|---|---:|---:|" + "---:|" * (2 * len(peers)) + "---:|")
    orders = ["random", "sorted", "reversed", "16_values", "16_runs", "1pct_swapped"]
    cases = sorted((name.split("/") for name in medians if name.startswith("list_sort/")),
                   key=lambda c: (orders.index(c[1]) if c[1] in orders else 99, int(c[2])))

    def ns_per_element(row, n):
        return row["real_time"] * {"us": 1e3, "ms": 1e6, "ns": 1.0}[row["time_unit"]] / int(n)

    for _, keys, n in cases:
        mine = medians["list_sort/" + keys + "/" + n]
        theirs = [medians.get(name + "/" + keys + "/" + n) for name, _ in peers]
        if None in theirs:
            continue
        mine_ns = ns_per_element(mine, n)
        peer_ns = [ns_per_element(peer, n) for peer in theirs]
        print(f"| {keys} | {int(n):,} | {mine_ns:.1f} | "
              + " | ".join(f"{ns:.1f}" for ns in peer_ns) + " | "
              + " | ".join(f"{mine_ns / ns:.2f}" for ns in peer_ns)
              + f" | {mine['less_per_element']:.2f} |")

    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=list_sort*",
                        f"--callgrind-out-file={profile}",
                        os.path.join(bench, "sort_instructions")],
                       check=True, capture_output=True)
        with open(profile) as f:
            total = next(int(m.group(1)) for line in f
                         if (m := re.match(r"(?:summary|totals): (\d+)", line)))
    print(f"\nlist_sort on 100,000 random keys: {total / 100000:.0f} instructions per element "
          "(callgrind, less included)")


if __name__ == "__main__":
    main()
