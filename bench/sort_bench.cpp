// list_sort against std::list::sort and Boost.Intrusive's list::sort on the same keys, all with
// shuffled node addresses.
#include "bench_support.hpp"
#include "sort_keys.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

namespace {

const std::size_t lengths[] = {1000, 100000, 1000000};
const key_order orders[] = {key_order::random,       key_order::sorted,
                            key_order::reversed,     key_order::sixteen_values,
                            key_order::sixteen_runs, key_order::one_percent_swapped};

// Whether a sorted list, read as its keys in order, holds the keys it was given in order.
template <typename Keys>
bool sorted_from(const Keys &sorted, std::vector<int> keys) {
  std::sort(keys.begin(), keys.end());
  return std::equal(sorted.begin(), sorted.end(), keys.begin(), keys.end());
}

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
  std::vector<int> sorted;
  for (list_elem *e = list_begin(&records.l); e != list_end(&records.l); e = list_next(e)) {
    sorted.push_back(record_of(e).key);
  }
  expect_result(sorted_from(sorted, keys), "list_sort: the sorted keys");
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
  expect_result(sorted_from(l, keys), "std::list::sort: the sorted keys");
}

#ifdef SENTLIST_BENCH_BOOST
// Boost.Intrusive's list with its default (safe) member hook.
struct boost_record {
  int key;
  boost_peer::safe_hook hook;
};

void boost_intrusive_sort(benchmark::State &state, key_order order, std::size_t n) {
  std::mt19937 random(1);
  std::vector<int> keys = make_keys(order, n, random);
  // Records allocated one by one and linked in random order of their addresses, as for list_sort.
  std::vector<std::unique_ptr<boost_record>> owned;
  std::vector<boost_record *> records;
  for (std::size_t i = 0; i < n; ++i) {
    owned.push_back(std::make_unique<boost_record>());
    records.push_back(owned.back().get());
  }
  std::shuffle(records.begin(), records.end(), random);
  for (std::size_t i = 0; i < n; ++i) {
    records[i]->key = keys[i];
  }
  boost_peer::list<boost_record, boost_peer::safe_hook, &boost_record::hook> l;
  for (auto _ : state) {
    state.PauseTiming();
    l.clear();
    for (boost_record *r : records) {
      l.push_back(*r);
    }
    state.ResumeTiming();
    l.sort([](const boost_record &a, const boost_record &b) { return a.key < b.key; });
  }
  std::vector<int> sorted;
  for (const boost_record &r : l) {
    sorted.push_back(r.key);
  }
  expect_result(sorted_from(sorted, keys), "boost::intrusive::list::sort: the sorted keys");
}
#endif

int register_all() {
  for (key_order order : orders) {
    for (std::size_t n : lengths) {
      std::string suffix = std::string(name_of(order)) + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(("list_sort/" + suffix).c_str(), intrusive_sort, order, n)
          ->Unit(benchmark::kMicrosecond);
      benchmark::RegisterBenchmark(("std_list_sort/" + suffix).c_str(), standard_sort, order, n)
          ->Unit(benchmark::kMicrosecond);
#ifdef SENTLIST_BENCH_BOOST
      benchmark::RegisterBenchmark(("boost_intrusive_sort/" + suffix).c_str(), boost_intrusive_sort,
                                   order, n)
          ->Unit(benchmark::kMicrosecond);
#endif
    }
  }
  return 0;
}

const int registered = register_all();

} // namespace

BENCHMARK_MAIN();
