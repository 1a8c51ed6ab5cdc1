#!/usr/bin/env python3
"""Runs the walk benchmarks and prints, per case, the time per element of the checked walks
against the raw link loop measured in the same run (medians of interleaved repetitions); the
checked iterators against std::list and Boost.Intrusive's list (when built with Boost) walked
over the same layout; and the roster's delete walk against the same walk over a
std::list<char *>. With --write, puts them into bench/README.md in place of the block between
its markers, <!-- figures.py: walk --> and <!-- /figures.py: walk --> (which bench/figures.py
also fills), and draws them in bench/plots/walk.svg (where matplotlib is installed).

usage: bench/walk_report.py [BUILD_DIR] [--repetitions N] [--write]
"""
import argparse
import os

import plots
from runs import BENCH_README, benchmark_medians, paragraph, write_blocks

CHECKED = [("checked_list_next", "checked `list_next`"), ("checked_iterators", "checked iterators")]
PEERS = [("raw_links", "raw loop"), ("std_list_walk", "`std::list`"),
         ("boost_intrusive_walk", "Boost.Intrusive `list`, safe hook")]
DELETE_WALK = 100000


def measure(build, repetitions):
    """The time per element of one run of the walk benchmarks in build, by (walk, n)."""
    ns_per_element = {}
    for run_name, row in benchmark_medians(os.path.join(build, "bench", "walk_bench"),
                                           repetitions).items():
        name, n = run_name.split("/")
        ns_per_element[(name, int(n))] = row["real_time"] / int(n)
    return ns_per_element


def report(ns_per_element):
    """The Markdown tables of the times per element."""
    lines = ["| walk | n | ns/element | raw loop ns/element | ratio |", "|---|---:|---:|---:|---:|"]
    for name, _ in CHECKED:
        for n in sorted(k for w, k in ns_per_element if w == name):
            ours, raw = ns_per_element[(name, n)], ns_per_element[("raw_links", n)]
            lines.append(f"| {name} | {n:,} | {ours:.2f} | {raw:.2f} | {ours / raw:.3f} |")

    lines += ["", "| peer | n | peer ns/element | checked iterators ns/element | ratio |",
              "|---|---:|---:|---:|---:|"]
    for name, label in PEERS:
        for n in sorted(k for w, k in ns_per_element if w == name):
            ours, peer = ns_per_element[("checked_iterators", n)], ns_per_element[(name, n)]
            lines.append(f"| {label} | {n:,} | {peer:.2f} | {ours:.2f} | {ours / peer:.3f} |")
    n = DELETE_WALK
    ours = ns_per_element[("roster_delete_walk", n)]
    peer = ns_per_element[("std_list_delete_walk", n)]
    lines += ["", paragraph(f"The roster's delete walk over {n:,} students: {ours:.2f} ns per "
                            f"student, against {peer:.2f} over a `std::list<char *>` with "
                            f"`strcmp` (ratio {ours / peer:.3f}).")]
    return "\n".join(lines)


def plot(ns_per_element, repetitions):
    """The checked walks over the raw loop, the checked iterators over the other lists and the
    roster's delete walk over std::list's, against the length."""
    drawn = plots.figure("Walking a list: time per element over the peer's in the same run "
                         f"(medians of {repetitions} repetitions)", width=7.4, height=4.0)
    if drawn is None:
        return
    fig, (ax,) = drawn
    pairs = [(name, label, "raw_links", "raw loop") for name, label in CHECKED]
    pairs += [("checked_iterators", "checked iterators", name, label) for name, label in PEERS[1:]]
    points = {f"{label} / {peer_label}": [(n, ns / ns_per_element[(peer, n)])
                                          for (walk, n), ns in ns_per_element.items()
                                          if walk == name and (peer, n) in ns_per_element]
              for name, label, peer, peer_label in pairs}
    plots.size_lines(ax, list(points), points)
    delete_walk = "roster's delete walk / std::list<char *>'s"
    ax.plot([DELETE_WALK], [ns_per_element[("roster_delete_walk", DELETE_WALK)]
                            / ns_per_element[("std_list_delete_walk", DELETE_WALK)]],
            marker="D", linestyle="none", color="black", label=delete_walk)
    plots.ratio_axis(ax, "time / the peer's")
    walked = sorted(n for name, n in ns_per_element if name == "raw_links")
    plots.size_axis(ax, sorted({n for _, n in ns_per_element}),
                    f"elements: {walked[0]:,} side by side, in cache; {walked[-1]:,} at shuffled "
                    f"addresses; the delete walk {DELETE_WALK:,} students")
    ax.legend(loc="best")
    plots.save(fig, "walk")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--write", action="store_true",
                        help="put the tables into bench/README.md and draw their plot")
    args = parser.parse_args()
    ns_per_element = measure(args.build, args.repetitions)
    tables = report(ns_per_element)
    print(tables)
    if args.write:
        write_blocks({BENCH_README: {"walk": tables}})
        plot(ns_per_element, args.repetitions)


if __name__ == "__main__":
    main()
