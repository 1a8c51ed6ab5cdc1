// list_sort against std::list::sort on the same keys, both with shuffled node addresses.
#include "sort_keys.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <list>

namespace {

const std::size_t lengths[] = {1000, 100000, 1000000};
const key_order orders[] = {key_order::random,       key_order::sorted,
                            key_order::reversed,     key_order::sixteen_values,
                            key_order::sixteen_runs, key_order::one_percent_swapped};

bool counting_by_key(const list_elem *a, const list_elem *b, void *aux) {
  ++*static_cast<std::uint64_t *>(aux);
  return by_key(a, b, nullptr);
}

void intrusive_sort(benchmark::State &state, key_order order, std::size_t n) {
  std::mt19937 random(1);
  std::vector<int> keys = make_keys(order, n, random);
  shuffled_records records(keys, random);
  std::uint64_t calls = 0;
  list_sort(&records.l, counting_by_key, &calls);
  for (auto _ : state) {
    state.PauseTiming();
    records.relink();
    state.ResumeTiming();
    list_sort(&records.l, by_key, nullptr);
  }
  state.counters["less_per_element"] = static_cast<double>(calls) / static_cast<double>(n);
}

void standard_sort(benchmark::State &state, key_order order, std::size_t n) {
  std::mt19937 random(1);
  std::vector<int> keys = make_keys(order, n, random);
  // Nodes allocated one after another, then linked in random order of their addresses.
  std::list<int> l(n);
  std::vector<std::list<int>::iterator> nodes;
  for (auto it = l.begin(); it != l.end(); ++it) {
    nodes.push_back(it);
  }
  std::shuffle(nodes.begin(), nodes.end(), random);
  for (std::size_t i = 0; i < n; ++i) {
    *nodes[i] = keys[i];
  }
  for (auto _ : state) {
    state.PauseTiming();
    for (auto node : nodes) {
      l.splice(l.end(), l, node);
    }
    state.ResumeTiming();
    l.sort();
  }
}

int register_all() {
  for (key_order order : orders) {
    for (std::size_t n : lengths) {
      std::string suffix = std::string(name_of(order)) + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(("list_sort/" + suffix).c_str(), intrusive_sort, order, n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("std_list_sort/" + suffix).c_str(), standard_sort, order, n)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return 0;
}

const int registered = register_all();

} // namespace

BENCHMARK_MAIN();
