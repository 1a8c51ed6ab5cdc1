#!/usr/bin/env python3
"""Runs the link benchmarks and prints, per case, sentlist::link through the C++ layer against
a bare list_elem through the layer (insert and erase), and the checked walk over records with a
sentlist::link against the raw link loop, all measured in the same run: medians of interleaved
repetitions, in CPU time (the benchmarks run on one thread, and CPU time leaves out the time the
process waits on a shared machine).

usage: bench/link_report.py [BUILD_DIR] [--repetitions N]
"""
import argparse
import os

from runs import benchmark_medians


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=11)
    args = parser.parse_args()
    ns_per_item = {}
    for run_name, row in benchmark_medians(os.path.join(args.build, "bench", "link_bench"), args.repetitions).items():
        name, n = run_name.split("/")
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
