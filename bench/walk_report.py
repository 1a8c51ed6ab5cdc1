#!/usr/bin/env python3
"""Runs the walk benchmarks and prints, per case, the time per element of the checked walks
against the raw link loop measured in the same run (medians of interleaved repetitions); the
checked iterators against std::list and Boost.Intrusive's list (when built with Boost) walked
over the same layout; and the roster's delete walk against the same walk over a
std::list<char *>.

usage: bench/walk_report.py [BUILD_DIR] [--repetitions N]
"""
import argparse
import os

from runs import benchmark_medians


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=10)
    args = parser.parse_args()
    ns_per_element = {}
    for run_name, row in benchmark_medians(os.path.join(args.build, "bench", "walk_bench"), args.repetitions).items():
        name, n = run_name.split("/")
        ns_per_element[(name, int(n))] = row["real_time"] / int(n)

    print(f"| walk | n | ns/element | raw loop ns/element | ratio |")
    print(f"|---|---:|---:|---:|---:|")
    for name in ("checked_list_next", "checked_iterators"):
        for n in sorted(k for w, k in ns_per_element if w == name):
            ours, raw = ns_per_element[(name, n)], ns_per_element[("raw_links", n)]
            print(f"| {name} | {n:,} | {ours:.2f} | {raw:.2f} | {ours / raw:.3f} |")

    peers = [("raw_links", "raw loop"), ("std_list_walk", "std::list"),
             ("boost_intrusive_walk", "Boost.Intrusive list, safe hook")]
    print("\n| peer | n | peer ns/element | checked iterators ns/element | ratio |")
    print("|---|---:|---:|---:|---:|")
    for name, label in peers:
        for n in sorted(k for w, k in ns_per_element if w == name):
            ours, peer = ns_per_element[("checked_iterators", n)], ns_per_element[(name, n)]
            print(f"| {label} | {n:,} | {peer:.2f} | {ours:.2f} | {ours / peer:.3f} |")
    n = 100000
    ours, peer = ns_per_element[("roster_delete_walk", n)], ns_per_element[("std_list_delete_walk", n)]
    print(f"\nroster delete walk over {n:,} students: {ours:.2f} ns/student, "
          f"std::list<char *> + strcmp {peer:.2f} ns/student, ratio {ours / peer:.3f}")


if __name__ == "__main__":
    main()
