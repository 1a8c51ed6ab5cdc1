#!/usr/bin/env python3
"""Runs the sort benchmarks and prints, per key type, order and length, the time per element of
the C++ layer's sort, of list_sort_fast (less through a C function pointer), of list_sort, of
std::list::sort over small {key, position} nodes and over whole records, and of Boost.Intrusive's
list::sort (when built with Boost), all measured in the same run (medians of interleaved
repetitions); the ratios of ours to the peers; and the calls of less per element. Then, from
rounds that run the five fast sorts in turn on 100,000 and 1,000,000 int keys, the median of each
round's ratios, which the machine's drift over seconds does not bend. Then
list_sort's instructions per element on 100,000 random keys, counted by callgrind. With --write,
puts them into bench/README.md, each in place of the block between its markers,
<!-- sort_report.py: NAME --> and <!-- /sort_report.py: NAME -->, and draws the tables in
bench/plots/sort.svg and sort_paired.svg (where matplotlib is installed).

usage: bench/sort_report.py [BUILD_DIR] [--repetitions N] [--filter REGEX] [--no-callgrind] [--write]
"""
import argparse
import os
import re
import subprocess
import tempfile

import plots
from runs import BENCH_README, benchmark_medians, run_facts, start, write_blocks

ORDERS = ["random", "sorted", "reversed", "1pct_swapped", "16_values", "organ_pipe",
          "runs_of_100", "desc_pairs"]
# The sorts of the first table, by benchmark name, each drawn against std::list::sort.
SORTERS = [("sentlist_sort", "C++ `sort`"), ("list_sort_fast", "`list_sort_fast`"),
           ("list_sort", "`list_sort`"), ("std_record_sort", "std::list<record>"),
           ("boost_intrusive_sort", "Boost.Intrusive")]
PAIRED = [("layer_to_std", "C++ `sort` / std::list<{key, position}>"),
          ("layer_to_std_records", "C++ `sort` / std::list<record>"),
          ("layer_to_boost", "C++ `sort` / Boost.Intrusive"),
          ("c_to_std", "`list_sort_fast` / std::list::sort")]


def order_index(order):
    return ORDERS.index(order) if order in ORDERS else 99


def rows_of(medians):
    """The times per element and calls of less per element, by (keys, order, n) and sorter."""
    rows = {}
    for name, row in medians.items():
        if name.startswith("paired/"):
            continue
        # sorter/keys/order/n/iterations:k
        sorter, keys, order, n = name.split("/")[:4]
        ns = row["real_time"] * {"us": 1e3, "ms": 1e6, "ns": 1.0}[row["time_unit"]] / int(n)
        rows.setdefault((keys, order, int(n)), {})[sorter] = (ns, row.get("less_per_element"))
    return rows


def table(rows):
    def ns(found, sorter):
        return f"{found[sorter][0]:.1f}" if sorter in found else "-"

    def ratio(found, mine, peer):
        if mine in found and peer in found:
            return f"{found[mine][0] / found[peer][0]:.2f}"
        return "-"

    def calls(found, sorter):
        return f"{found[sorter][1]:.2f}" if sorter in found else "-"

    lines = ["| keys | order | n | C++ `sort` ns/el | `list_sort_fast` ns/el | `list_sort` ns/el "
             "| std `{key, position}` ns/el | std `record` ns/el | Boost ns/el "
             "| C++ `sort` / std `{key, position}` | C++ `sort` / std `record` "
             "| C++ `sort` / Boost | `list_sort_fast` / std `{key, position}` "
             "| `list_sort` / std `{key, position}` | less/el: ours new, `list_sort`, std, Boost |",
             "|---|---|---:|" + "---:|" * 12]
    for key in sorted(rows, key=lambda k: (k[0], k[2], order_index(k[1]))):
        found = rows[key]
        keys, order, n = key
        lines.append(
            f"| {keys} | {order} | {n:,} | {ns(found, 'sentlist_sort')} | "
            f"{ns(found, 'list_sort_fast')} | {ns(found, 'list_sort')} | "
            f"{ns(found, 'std_list_sort')} | {ns(found, 'std_record_sort')} | "
            f"{ns(found, 'boost_intrusive_sort')} | "
            f"{ratio(found, 'sentlist_sort', 'std_list_sort')} | "
            f"{ratio(found, 'sentlist_sort', 'std_record_sort')} | "
            f"{ratio(found, 'sentlist_sort', 'boost_intrusive_sort')} | "
            f"{ratio(found, 'list_sort_fast', 'std_list_sort')} | "
            f"{ratio(found, 'list_sort', 'std_list_sort')} | "
            f"{calls(found, 'sentlist_sort')}, {calls(found, 'list_sort')}, "
            f"{calls(found, 'std_list_sort')}, {calls(found, 'boost_intrusive_sort')} |")
    return "\n".join(lines)


def paired_table(paired):
    def cell(row, counter):
        return f"{row[counter]:.2f}" if counter in row else "-"

    lines = ["Paired rounds, int keys: the median over the rounds of each round's ratio", "",
             "| order | n | " + " | ".join(label for _, label in PAIRED) + " |",
             "|---|---:|" + "---:|" * len(PAIRED)]
    # By length (an odd one beside the even one below it), then order.
    by_length = sorted(paired, key=lambda k: (len(str(k[1] - k[1] % 10)), order_index(k[0]), k[1]))
    for order, n in by_length:
        row = paired[(order, n)]
        lines.append(f"| {order} | {n:,} | "
                     + " | ".join(cell(row, counter) for counter, _ in PAIRED) + " |")
    return "\n".join(lines)


def instructions(bench):
    """list_sort's instructions per element on 100,000 random keys, counted by callgrind."""
    with tempfile.TemporaryDirectory() as work:
        profile = os.path.join(work, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=list_sort*",
                        f"--callgrind-out-file={profile}",
                        os.path.join(bench, "sort_instructions")],
                       check=True, capture_output=True)
        with open(profile) as f:
            total = next(int(m.group(1)) for line in f
                         if (m := re.match(r"(?:summary|totals): (\d+)", line)))
    return (f"list_sort on 100,000 random keys: {total / 100000:.0f} instructions per element "
            "(callgrind, less included)")


def plot(rows, repetitions):
    """Each sort's time over std::list::sort's, a panel per key type and length."""
    panels = sorted({(keys, n) for keys, _, n in rows})
    lengths = len({n for _, n in panels})
    drawn = plots.figure("Sorting at shuffled addresses: each sort's time over std::list::sort's "
                         f"in the same run (medians of {repetitions} repetitions)",
                         columns=lengths, rows=-(-len(panels) // lengths), height=7.6,
                         sharey=True)
    if drawn is None:
        return
    fig, axes = drawn
    labels = dict(SORTERS)
    for ax, (keys, n) in zip(axes, panels):
        orders = sorted({o for k, o, m in rows if (k, m) == (keys, n)}, key=order_index)
        values = {(order, labels[sorter]): found[sorter][0] / found["std_list_sort"][0]
                  for (k, order, m), found in rows.items() if (k, m) == (keys, n)
                  for sorter in labels if sorter in found and "std_list_sort" in found}
        plots.ratio_bars(ax, orders, [label for _, label in SORTERS], values)
        plots.ratio_axis(ax, "time / std::list::sort's" if ax in axes[::lengths] else None,
                         log=True)
        ax.set_title(f"{keys} keys, {n:,} records")
        ax.tick_params(axis="x", labelrotation=30)
    # The first panel has every sort, the second (list_sort left out) room for their legend.
    axes[min(1, len(axes) - 1)].legend(*axes[0].get_legend_handles_labels(), loc="best")
    plots.save(fig, "sort")


def plot_paired(paired, repetitions):
    """The paired rounds' ratios per order, each against its peer."""
    lengths = sorted({n for _, n in paired if n % 10 == 0})
    drawn = plots.figure("Sorting int keys, the five fast sorts in turn: the median of each "
                         f"round's ratio to the peer (median of {repetitions} repetitions)",
                         columns=len(lengths), width=7.4 * len(lengths), sharey=True)
    if drawn is None:
        return
    fig, axes = drawn
    for ax, length in zip(axes, lengths):
        # The odd length of an order beside its even one, as an order of its own.
        shown = sorted((key for key in paired if key[1] in (length, length + 1)),
                       key=lambda k: (order_index(k[0]), k[1]))
        names = [order if n == length else f"{order}, odd" for order, n in shown]
        values = {(name, label): paired[key][counter] for name, key in zip(names, shown)
                  for counter, label in PAIRED if counter in paired[key]}
        plots.ratio_bars(ax, names, [label for _, label in PAIRED], values)
        plots.ratio_axis(ax, "time / the peer's" if ax is axes[0] else None, log=True)
        ax.set_title(f"{length:,} records, odd: {length + 1:,}")
        ax.tick_params(axis="x", labelrotation=30)
    axes[0].legend(loc="best")
    plots.save(fig, "sort_paired")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--filter", default=".")
    parser.add_argument("--no-callgrind", action="store_true")
    parser.add_argument("--write", action="store_true",
                        help="put the tables into bench/README.md and draw their plots")
    args = parser.parse_args()
    if args.write and (args.filter != "." or args.no_callgrind):
        parser.error("--write puts in the whole run: leave out --filter and --no-callgrind")
    bench = os.path.join(args.build, "bench")
    begun = start()

    medians = benchmark_medians(os.path.join(bench, "sort_bench"), args.repetitions, args.filter)
    rows = rows_of(medians)
    paired = {(name.split("/")[2], int(name.split("/")[3])): row
              for name, row in medians.items() if name.startswith("paired/")}
    blocks = {"sort": table(rows)}
    if paired:
        blocks["paired"] = paired_table(paired)
    if not args.no_callgrind:
        blocks["instructions"] = instructions(bench)
    blocks["sort"] = run_facts(begun, "bench/sort_report.py") + "\n\n" + blocks["sort"]
    for block in blocks.values():
        print(block, end="\n\n")
    if args.write:
        write_blocks({BENCH_README: blocks}, "sort_report.py")
        plot(rows, args.repetitions)
        if paired:
            plot_paired(paired, args.repetitions)


if __name__ == "__main__":
    main()
