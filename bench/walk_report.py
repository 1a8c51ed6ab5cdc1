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

from runs import benchmark_medians, paragraph


def report(build, repetitions):
    """The Markdown tables of one run of the walk benchmarks in build."""
    ns_per_element = {}
    for run_name, row in benchmark_medians(os.path.join(build, "bench", "walk_bench"),
                                           repetitions).items():
        name, n = run_name.split("/")
        ns_per_element[(name, int(n))] = row["real_time"] / int(n)

    lines = ["| walk | n | ns/element | raw loop ns/element | ratio |", "|---|---:|---:|---:|---:|"]
    for name in ("checked_list_next", "checked_iterators"):
        for n in sorted(k for w, k in ns_per_element if w == name):
            ours, raw = ns_per_element[(name, n)], ns_per_element[("raw_links", n)]
            lines.append(f"| {name} | {n:,} | {ours:.2f} | {raw:.2f} | {ours / raw:.3f} |")

    peers = [("raw_links", "raw loop"), ("std_list_walk", "`std::list`"),
             ("boost_intrusive_walk", "Boost.Intrusive `list`, safe hook")]
    lines += ["", "| peer | n | peer ns/element | checked iterators ns/element | ratio |",
              "|---|---:|---:|---:|---:|"]
    for name, label in peers:
        for n in sorted(k for w, k in ns_per_element if w == name):
            ours, peer = ns_per_element[("checked_iterators", n)], ns_per_element[(name, n)]
            lines.append(f"| {label} | {n:,} | {peer:.2f} | {ours:.2f} | {ours / peer:.3f} |")
    n = 100000
    ours = ns_per_element[("roster_delete_walk", n)]
    peer = ns_per_element[("std_list_delete_walk", n)]
    lines += ["", paragraph(f"The roster's delete walk over {n:,} students: {ours:.2f} ns per "
                            f"student, against {peer:.2f} over a `std::list<char *>` with "
                            f"`strcmp` (ratio {ours / peer:.3f}).")]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=10)
    args = parser.parse_args()
    print(report(args.build, args.repetitions))


if __name__ == "__main__":
    main()
