#!/usr/bin/env python3
"""Runs the insert/erase benchmarks and prints, per pattern and length, the time per record (one
insert and one erase) through the C interface, the C++ layer with a bare list_elem and with a
sentlist::link, std::list and Boost.Intrusive's list with its safe and its normal hook (when
built with Boost), all measured in the same run (medians of interleaved repetitions), with each
one's ratio to the C interface and to the peers; then, in order, the ratios that the paired
benchmark takes within each of its rounds. With --write, puts the tables into bench/README.md,
each in place of the block between its markers, <!-- insert_erase_report.py: NAME --> and
<!-- /insert_erase_report.py: NAME -->, and draws them in bench/plots/insert_erase.svg and
insert_erase_paired.svg (where matplotlib is installed).

usage: bench/insert_erase_report.py [BUILD_DIR] [--repetitions N] [--filter REGEX] [--write]
"""
import argparse
import os

import plots
from runs import BENCH_README, benchmark_medians, run_facts, start, write_blocks

LISTS = [("c_interface", "C interface"), ("layer", "C++ layer, bare list_elem"),
         ("layer_link", "C++ layer, sentlist::link"), ("std_list", "std::list"),
         ("boost_safe", "Boost.Intrusive, safe hook"),
         ("boost_normal", "Boost.Intrusive, normal hook")]
PEERS = ["c_interface", "std_list", "boost_safe", "boost_normal"]
# The paired benchmark's counters, each a list's time over the C interface's in the same round.
PAIRED = [("layer_to_c", "layer"), ("layer_link_to_c", "layer_link"),
          ("boost_safe_to_c", "boost_safe"), ("boost_normal_to_c", "boost_normal")]


PATTERNS = ["in_order", "scattered"]


def measure(build, repetitions, benchmark_filter):
    """The time per record, by (pattern, list, n), and the paired benchmark's rows, by n."""
    ns_per_record = {}
    paired = {}
    for run_name, row in benchmark_medians(os.path.join(build, "bench", "insert_erase_bench"),
                                           repetitions, benchmark_filter).items():
        if run_name.startswith("paired/"):
            paired[int(run_name.split("/")[2])] = row
            continue
        pattern, name, n = run_name.split("/")
        scale = {"us": 1e3, "ms": 1e6, "ns": 1.0}[row["time_unit"]]
        ns_per_record[(pattern, name, int(n))] = row["real_time"] * scale / int(n)
    return ns_per_record, paired


def peers_of(ns_per_record):
    names = {name for _, name, _ in ns_per_record}
    return [peer for peer in PEERS if peer in names]


def table(ns_per_record):
    peers = peers_of(ns_per_record)
    labels = dict(LISTS)
    lines = ["| pattern | n | list | ns/record | "
             + " | ".join(f"ratio to {labels[peer]}" for peer in peers) + " |",
             "|---|---:|---|---:|" + "---:|" * len(peers)]
    for pattern in PATTERNS:
        for n in sorted({k for p, _, k in ns_per_record if p == pattern}):
            for name, label in LISTS:
                ns = ns_per_record.get((pattern, name, n))
                if ns is None:
                    continue
                ratios = [ns / ns_per_record[(pattern, peer, n)] for peer in peers]
                lines.append(f"| {pattern} | {n:,} | {label} | {ns:.2f} | "
                             + " | ".join(f"{r:.2f}" for r in ratios) + " |")
    return "\n".join(lines)


def paired_columns(paired):
    labels = dict(LISTS)
    return [(counter, labels[name]) for counter, name in PAIRED
            if any(counter in row for row in paired.values())]


def paired_table(paired):
    columns = paired_columns(paired)
    lines = ["Paired rounds, in order: the median over the rounds of each round's ratio to the "
             "C interface", "",
             "| n | " + " | ".join(label for _, label in columns) + " |",
             "|---:|" + "---:|" * len(columns)]
    for n in sorted(paired):
        lines.append(f"| {n:,} | " + " | ".join(f"{paired[n][counter]:.2f}"
                                                 for counter, _ in columns) + " |")
    return "\n".join(lines)


def plot(ns_per_record, repetitions):
    """Each list's time over the C interface's, a panel per pattern, against the length."""
    drawn = plots.figure("Inserting and erasing: each list's time per record over the C "
                         f"interface's in the same run (medians of {repetitions} repetitions)",
                         columns=len(PATTERNS), width=10, height=4.2, sharey=True)
    if drawn is None:
        return
    fig, axes = drawn
    for ax, pattern in zip(axes, PATTERNS):
        points = {}
        for (p, name, n), ns in ns_per_record.items():
            if p == pattern and name != "c_interface":
                points.setdefault(dict(LISTS)[name], []).append(
                    (n, ns / ns_per_record[(pattern, "c_interface", n)]))
        plots.size_lines(ax, [label for name, label in LISTS if name != "c_interface"], points)
        plots.ratio_axis(ax, "time / the C interface's" if ax is axes[0] else None, log=True)
        plots.size_axis(ax, sorted({n for p, _, n in ns_per_record if p == pattern}), "records")
        ax.set_title(pattern.replace("_", " "))
    axes[0].legend(loc="best")
    plots.save(fig, "insert_erase")


def plot_paired(paired, repetitions):
    """The paired rounds' ratios to the C interface against the length."""
    drawn = plots.figure("Inserting and erasing in order, the lists in turn: the median of each "
                         f"round's ratio to the C interface (median of {repetitions} "
                         "repetitions)", width=7.4)
    if drawn is None:
        return
    fig, (ax,) = drawn
    columns = paired_columns(paired)
    # The series of the plot of every list, so that each list keeps its colour.
    plots.size_lines(ax, [label for name, label in LISTS if name != "c_interface"],
                     {label: [(n, row[counter]) for n, row in paired.items()]
                      for counter, label in columns})
    plots.ratio_axis(ax, "time / the C interface's")
    plots.size_axis(ax, sorted(paired), "records")
    ax.legend(loc="best")
    plots.save(fig, "insert_erase_paired")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=10)
    parser.add_argument("--filter", default=".")
    parser.add_argument("--write", action="store_true",
                        help="put the tables into bench/README.md and draw their plots")
    args = parser.parse_args()
    if args.write and args.filter != ".":
        parser.error("--write puts in the whole run: leave out --filter")
    begun = start()
    ns_per_record, paired = measure(args.build, args.repetitions, args.filter)
    blocks = {"insert_erase": run_facts(begun, "bench/insert_erase_report.py") + "\n\n"
              + table(ns_per_record)}
    if paired:
        blocks["paired"] = paired_table(paired)
    for block in blocks.values():
        print(block, end="\n\n")
    if args.write:
        write_blocks({BENCH_README: blocks}, "insert_erase_report.py")
        plot(ns_per_record, args.repetitions)
        if paired:
            plot_paired(paired, args.repetitions)


if __name__ == "__main__":
    main()
