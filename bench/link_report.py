#!/usr/bin/env python3
"""Runs the link benchmarks and prints, per case, sentlist::link through the C++ layer against
a bare list_elem through the layer (insert and erase), and the checked walk over records with a
sentlist::link against the raw link loop, all measured in the same run: medians of interleaved
repetitions, in CPU time (the benchmarks run on one thread, and CPU time leaves out the time the
process waits on a shared machine).

usage: bench/link_report.py [BUILD_DIR] [--repetitions N]
"""
import argparse
import json
import os
import subprocess


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=11)
    args = parser.parse_args()
    out = subprocess.run(
        [os.path.join(args.build, "bench", "link_bench"), "--benchmark_format=json",
         f"--benchmark_repetitions={args.repetitions}", "--benchmark_report_aggregates_only=true",
         "--benchmark_enable_random_interleaving=true"],
        check=True, capture_output=True, text=True).stdout
    ns_per_item = {}
    for row in json.loads(out)["benchmarks"]:
        if row.get("aggregate_name") == "median":
            name, n = row["run_name"].split("/")
            ns_per_item[(name, int(n))] = row["cpu_time"] / int(n)

    print("| operation | n | sentlist::link ns/record | bare list_elem ns/record | ratio |")
    print("|---|---:|---:|---:|---:|")
    for operation in ("erase_and_push_back", "insert_and_pop"):
        for n in sorted(k for w, k in ns_per_item if w == "link_" + operation):
            ours, bare = ns_per_item[("link_" + operation, n)], ns_per_item[("bare_" + operation, n)]
            print(f"| {operation} | {n:,} | {ours:.2f} | {bare:.2f} | {ours / bare:.3f} |")
    print()
    print("| walk | n | checked iterators ns/record | raw loop ns/record | ratio |")
    print("|---|---:|---:|---:|---:|")
    for n in sorted(k for w, k in ns_per_item if w == "link_checked_walk"):
        ours, raw = ns_per_item[("link_checked_walk", n)], ns_per_item[("link_raw_walk", n)]
        print(f"| sentlist::link records | {n:,} | {ours:.2f} | {raw:.2f} | {ours / raw:.3f} |")


if __name__ == "__main__":
    main()
