#!/usr/bin/env python3
"""Runs the insert/erase benchmarks and prints, per pattern and length, the time per record (one
insert and one erase) through the C interface, the C++ layer, std::list and Boost.Intrusive's
list with its safe and its normal hook (when built with Boost), all measured in the same run
(medians of interleaved repetitions), with each one's ratio to the peers.

usage: bench/insert_erase_report.py [BUILD_DIR] [--repetitions N] [--filter REGEX]
"""
import argparse
import json
import os
import subprocess

LISTS = [("c_interface", "C interface"), ("layer", "C++ layer"), ("std_list", "std::list"),
         ("boost_safe", "Boost.Intrusive, safe hook"),
         ("boost_normal", "Boost.Intrusive, normal hook")]
PEERS = ["std_list", "boost_safe", "boost_normal"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--filter", default=".")
    args = parser.parse_args()
    out = subprocess.run(
        [os.path.join(args.build, "bench", "insert_erase_bench"), "--benchmark_format=json",
         f"--benchmark_repetitions={args.repetitions}", "--benchmark_report_aggregates_only=true",
         "--benchmark_enable_random_interleaving=true", f"--benchmark_filter={args.filter}"],
        check=True, stdout=subprocess.PIPE, text=True).stdout
    ns_per_record = {}
    for row in json.loads(out)["benchmarks"]:
        if row.get("aggregate_name") == "median":
            pattern, name, n = row["run_name"].split("/")
            scale = {"us": 1e3, "ms": 1e6, "ns": 1.0}[row["time_unit"]]
            ns_per_record[(pattern, name, int(n))] = row["real_time"] * scale / int(n)

    names = {name for _, name, _ in ns_per_record}
    peers = [peer for peer in PEERS if peer in names]
    labels = dict(LISTS)
    print("| pattern | n | list | ns/record | "
          + " | ".join(f"ratio to {labels[peer]}" for peer in peers) + " |")
    print("|---|---:|---|---:|" + "---:|" * len(peers))
    for pattern in ("in_order", "scattered"):
        for n in sorted({k for p, _, k in ns_per_record if p == pattern}):
            for name, label in LISTS:
                ns = ns_per_record.get((pattern, name, n))
                if ns is None:
                    continue
                ratios = [ns / ns_per_record[(pattern, peer, n)] for peer in peers]
                print(f"| {pattern} | {n:,} | {label} | {ns:.2f} | "
                      + " | ".join(f"{r:.2f}" for r in ratios) + " |")


if __name__ == "__main__":
    main()
