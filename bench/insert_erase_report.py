#!/usr/bin/env python3
"""Runs the insert/erase benchmarks and prints, per pattern and length, the time per record (one
insert and one erase) through the C interface, the C++ layer with a bare list_elem and with a
sentlist::link, std::list and Boost.Intrusive's list with its safe and its normal hook (when
built with Boost), all measured in the same run (medians of interleaved repetitions), with each
one's ratio to the C interface and to the peers; then, in order, the ratios that the paired
benchmark takes within each of its rounds.

usage: bench/insert_erase_report.py [BUILD_DIR] [--repetitions N] [--filter REGEX]
"""
import argparse
import os

from runs import benchmark_medians

LISTS = [("c_interface", "C interface"), ("layer", "C++ layer, bare list_elem"),
         ("layer_link", "C++ layer, sentlist::link"), ("std_list", "std::list"),
         ("boost_safe", "Boost.Intrusive, safe hook"),
         ("boost_normal", "Boost.Intrusive, normal hook")]
PEERS = ["c_interface", "std_list", "boost_safe", "boost_normal"]
# The paired benchmark's counters, each a list's time over the C interface's in the same round.
PAIRED = [("layer_to_c", "layer"), ("layer_link_to_c", "layer_link"),
          ("boost_safe_to_c", "boost_safe"), ("boost_normal_to_c", "boost_normal")]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--filter", default=".")
    args = parser.parse_args()
    ns_per_record = {}
    paired = {}
    for run_name, row in benchmark_medians(os.path.join(args.build, "bench", "insert_erase_bench"), args.repetitions, args.filter).items():
        if run_name.startswith("paired/"):
            paired[int(run_name.split("/")[2])] = row
            continue
        pattern, name, n = run_name.split("/")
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

    if paired:
        columns = [(counter, labels[name]) for counter, name in PAIRED
                   if any(counter in row for row in paired.values())]
        print()
        print("Paired rounds, in order: the median over the rounds of each round's ratio to the "
              "C interface")
        print()
        print("| n | " + " | ".join(label for _, label in columns) + " |")
        print("|---:|" + "---:|" * len(columns))
        for n in sorted(paired):
            print(f"| {n:,} | " + " | ".join(f"{paired[n][counter]:.2f}" for counter, _ in columns)
                  + " |")


if __name__ == "__main__":
    main()
