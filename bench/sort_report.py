#!/usr/bin/env python3
"""Runs the sort benchmarks and prints, per key type, order and length, the time per element of
the C++ layer's sort, of list_sort_fast (less through a C function pointer), of list_sort, of
std::list::sort and of Boost.Intrusive's list::sort (when built with Boost), all measured in the
same run (medians of interleaved repetitions); the ratios of ours to the peers; and the calls of
less per element. Then, from rounds that run the four fast sorts in turn on 100,000 int keys,
the median of each round's ratios, which the machine's drift over seconds does not bend. Then
list_sort's instructions per element on 100,000 random keys, counted by
callgrind.

usage: bench/sort_report.py [BUILD_DIR] [--repetitions N] [--filter REGEX] [--no-callgrind]
"""
import argparse
import os
import re
import subprocess
import tempfile

from runs import benchmark_medians

ORDERS = ["random", "sorted", "reversed", "1pct_swapped", "16_values", "organ_pipe",
          "runs_of_100"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--repetitions", type=int, default=7)
    parser.add_argument("--filter", default=".")
    parser.add_argument("--no-callgrind", action="store_true")
    args = parser.parse_args()
    bench = os.path.join(args.build, "bench")

    medians = benchmark_medians(os.path.join(bench, "sort_bench"), args.repetitions, args.filter)

    def case(name):
        # sorter/keys/order/n/iterations:k
        sorter, keys, order, n = name.split("/")[:4]
        return sorter, (keys, order, int(n))

    rows = {}
    for name, row in medians.items():
        if name.startswith("paired/"):
            continue
        sorter, key = case(name)
        ns = row["real_time"] * {"us": 1e3, "ms": 1e6, "ns": 1.0}[row["time_unit"]] / key[2]
        rows.setdefault(key, {})[sorter] = (ns, row.get("less_per_element"))

    def ns(found, sorter):
        return f"{found[sorter][0]:.1f}" if sorter in found else "-"

    def ratio(found, mine, peer):
        if mine in found and peer in found:
            return f"{found[mine][0] / found[peer][0]:.2f}"
        return "-"

    def calls(found, sorter):
        return f"{found[sorter][1]:.2f}" if sorter in found else "-"

    print("| keys | order | n | C++ `sort` ns/el | `list_sort_fast` ns/el | `list_sort` ns/el "
          "| `std::list::sort` ns/el | Boost ns/el | C++ `sort` / std | C++ `sort` / Boost "
          "| `list_sort_fast` / std | `list_sort` / std | less/el: ours new, `list_sort`, std, "
          "Boost |")
    print("|---|---|---:|" + "---:|" * 10)
    for key in sorted(rows, key=lambda k: (k[0], k[2], ORDERS.index(k[1]) if k[1] in ORDERS
                                            else 99)):
        found = rows[key]
        keys, order, n = key
        print(f"| {keys} | {order} | {n:,} | {ns(found, 'sentlist_sort')} | "
              f"{ns(found, 'list_sort_fast')} | {ns(found, 'list_sort')} | "
              f"{ns(found, 'std_list_sort')} | {ns(found, 'boost_intrusive_sort')} | "
              f"{ratio(found, 'sentlist_sort', 'std_list_sort')} | "
              f"{ratio(found, 'sentlist_sort', 'boost_intrusive_sort')} | "
              f"{ratio(found, 'list_sort_fast', 'std_list_sort')} | "
              f"{ratio(found, 'list_sort', 'std_list_sort')} | "
              f"{calls(found, 'sentlist_sort')}, {calls(found, 'list_sort')}, "
              f"{calls(found, 'std_list_sort')}, {calls(found, 'boost_intrusive_sort')} |")

    paired = {name.split("/")[2]: row for name, row in medians.items()
              if name.startswith("paired/")}
    if paired:
        print()
        print("Paired rounds, int keys, 100,000 records: the median over the rounds of each "
              "round's ratio")
        print()
        print("| order | C++ `sort` / std | C++ `sort` / Boost | `list_sort_fast` / std |")
        print("|---|---:|---:|---:|")
        for order in ORDERS:
            if order in paired:
                row = paired[order]
                to_boost = row.get("layer_to_boost")
                print(f"| {order} | {row['layer_to_std']:.2f} | "
                      f"{'-' if to_boost is None else f'{to_boost:.2f}'} | "
                      f"{row['c_to_std']:.2f} |")

    if args.no_callgrind:
        return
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
