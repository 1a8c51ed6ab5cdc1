#!/usr/bin/env python3
"""Runs the sort benchmarks and prints, per case, the time per element of list_sort and of
std::list::sort measured in the same run (medians of interleaved repetitions), their ratio,
and list_sort's calls of less per element; then list_sort's instructions per element on
100,000 random keys, counted by callgrind.

usage: bench/sort_report.py [BUILD_DIR] [--repetitions N] [--filter REGEX]
"""
import argparse
import json
import os
import re
import subprocess
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--filter", default=".")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")

    out = subprocess.run(
        [os.path.join(bench, "sort_bench"), "--benchmark_format=json",
         f"--benchmark_repetitions={args.repetitions}", "--benchmark_report_aggregates_only=true",
         "--benchmark_enable_random_interleaving=true", f"--benchmark_filter={args.filter}"],
        check=True, capture_output=True, text=True).stdout
    medians = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            medians[b["run_name"]] = b

    print("| keys | n | list_sort ns/element | std::list::sort ns/element | ratio | less calls/element |")
    print("|---|---:|---:|---:|---:|---:|")
    orders = ["random", "sorted", "reversed", "16_values", "16_runs", "1pct_swapped"]
    cases = sorted((name.split("/") for name in medians if name.startswith("list_sort/")),
                   key=lambda c: (orders.index(c[1]) if c[1] in orders else 99, int(c[2])))
    for _, keys, n in cases:
        mine = medians["list_sort/" + keys + "/" + n]
        peer = medians.get("std_list_sort/" + keys + "/" + n)
        if peer is None:
            continue
        scale = {"us": 1e3, "ms": 1e6, "ns": 1.0}[mine["time_unit"]]
        mine_ns = mine["real_time"] * scale / int(n)
        peer_ns = peer["real_time"] * scale / int(n)
        print(f"| {keys} | {int(n):,} | {mine_ns:.1f} | {peer_ns:.1f} | {mine_ns / peer_ns:.2f} "
              f"| {mine['less_per_element']:.2f} |")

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
