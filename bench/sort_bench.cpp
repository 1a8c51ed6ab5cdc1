// The two sorts of the C interface and the C++ layer's sort against std::list::sort (over small
// {key, position} nodes and over whole records) and Boost.Intrusive's list::sort on the same keys
// (int, and 16-byte texts), all with shuffled node addresses. Each reports its calls of less per
// element; every result is checked sorted and stable, and a wrong one fails the run.
#include "bench_support.hpp"
#include "sort_keys.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::size_t lengths[] = {10000, 100000, 1000000};
const key_order orders[] = {key_order::random,         key_order::sorted,
                            key_order::reversed,       key_order::one_percent_swapped,
                            key_order::sixteen_values, key_order::organ_pipe,
                            key_order::runs_of_100,    key_order::descending_pairs};

// The lengths an order is measured at: each of lengths, and for descending pairs the odd length
// after it too, where the first key stands alone and every pair straddles two runs of 16.
std::vector<std::size_t> lengths_for(key_order order) {
  std::vector<std::size_t> found;
  for (std::size_t n : lengths) {
    found.push_back(n);
    if (order == key_order::descending_pairs) {
      found.push_back(n + 1);
    }
  }
  return found;
}

// A result, as (key, original position) in list order: every position once, keys in order and
// equal keys in their original order.
template <typename Key>
void expect_sorted_and_stable(const std::vector<std::pair<Key, int>> &found, std::size_t n,
                              const std::string &what) {
  std::vector<bool> seen(n, false);
  bool right = found.size() == n;
  for (std::size_t i = 0; right && i < found.size(); ++i) {
    const auto position = static_cast<std::size_t>(found[i].second);
    right = position < n && !seen[position];
    if (right) {
      seen[position] = true;
    }
    if (right && i > 0) {
      const auto &before = found[i - 1];
      right = !(found[i].first < before.first) &&
              (before.first < found[i].first || before.second < found[i].second);
    }
  }
  expect_result(right, (what + ": sorted and stable").c_str());
}

// The result of a sort as (key, original position) in list order.
template <typename Key, typename List>
std::vector<std::pair<Key, int>> found_in(const List &l) {
  std::vector<std::pair<Key, int>> found;
  for (const auto &r : l) {
    found.emplace_back(r.key, r.position);
  }
  return found;
}

enum class ours { list_sort, list_sort_fast, layer };

template <typename Key>
bool counting_by_key(const list_elem *a, const list_elem *b, void *aux) {
  ++*static_cast<std::uint64_t *>(aux);
  return by_key<Key>(a, b, nullptr);
}

template <typename Key>
void sort_ours(ours which, list *l, list_less_cb *less, std::uint64_t *calls) {
  switch (which) {
  case ours::list_sort:
    list_sort(l, less, calls);
    break;
  case ours::list_sort_fast:
    list_sort_fast(l, less, calls);
    break;
  case ours::layer:
    sentlist::view<&keyed_record<Key>::elem>(*l).sort(
        [calls](const keyed_record<Key> &a, const keyed_record<Key> &b) {
          if (calls != nullptr) {
            ++*calls;
          }
          return a.key < b.key;
        });
    break;
  }
}

template <typename Key>
void our_sort(benchmark::State &state, ours which, key_order order, std::size_t n) {
  std::mt19937 random(1);
  shuffled_records<Key> records(make_keys(order, n, random), random);
  std::uint64_t calls = 0;
  sort_ours<Key>(which, &records.l, counting_by_key<Key>, &calls);
  for (auto _ : state) {
    state.PauseTiming();
    records.relink();
    state.ResumeTiming();
    sort_ours<Key>(which, &records.l, by_key<Key>, nullptr);
  }
  expect_sorted_and_stable(found_in<Key>(sentlist::view<&keyed_record<Key>::elem>(records.l)), n,
                           std::string(name_of(order)) + ", " + std::to_string(n));
  state.counters["less_per_element"] = static_cast<double>(calls) / static_cast<double>(n);
}

// Sorts once counting the calls of less, then times the sorts, each of the list relinked in its
// shuffled order (untimed); returns the calls. sort (less) sorts by less on two Records.
template <typename Record, typename Relink, typename Sort>
std::uint64_t count_then_time(benchmark::State &state, Relink relink, Sort sort) {
  std::uint64_t calls = 0;
  relink();
  sort([&calls](const Record &a, const Record &b) {
    ++calls;
    return a.key < b.key;
  });
  for (auto _ : state) {
    state.PauseTiming();
    relink();
    state.ResumeTiming();
    sort([](const Record &a, const Record &b) { return a.key < b.key; });
  }
  return calls;
}

// The small node of the std peer: the key and where it stood, nothing else.
template <typename Key>
struct entry {
  Key key;
  int position;
};

// A std::list of Elements (entry, or the whole keyed_record ours sorts) whose nodes were
// allocated one after another, then linked in random order of their addresses; relink () puts
// them back in that order.
template <typename Key, typename Element = entry<Key>>
struct std_peer {
  std_peer(const std::vector<int> &keys, std::mt19937 &random) : l(keys.size()) {
    for (auto it = l.begin(); it != l.end(); ++it) {
      nodes.push_back(it);
    }
    std::shuffle(nodes.begin(), nodes.end(), random);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      nodes[i]->key = key_from<Key>(keys[i]);
      nodes[i]->position = static_cast<int>(i);
    }
  }
  void relink() {
    for (auto node : nodes) {
      l.splice(l.end(), l, node);
    }
  }

  std::list<Element> l;
  std::vector<typename std::list<Element>::iterator> nodes;
};

template <typename Key, typename Element>
void standard_sort(benchmark::State &state, key_order order, std::size_t n) {
  std::mt19937 random(1);
  std_peer<Key, Element> peer(make_keys(order, n, random), random);
  const std::uint64_t calls = count_then_time<Element>(
      state, [&peer] { peer.relink(); }, [&peer](auto less) { peer.l.sort(less); });
  expect_sorted_and_stable(found_in<Key>(peer.l), n,
                           std::string(name_of(order)) + ", " + std::to_string(n));
  state.counters["less_per_element"] = static_cast<double>(calls) / static_cast<double>(n);
}

#ifdef SENTLIST_BENCH_BOOST
// Boost.Intrusive's list with its default (safe) member hook.
template <typename Key>
struct boost_record {
  Key key;
  int position;
  boost_peer::safe_hook hook;
};

// Boost.Intrusive's list over records allocated one by one and linked in random order of their
// addresses, as for ours; relink () puts them back in that order.
template <typename Key>
struct boost_peer_records {
  boost_peer_records(const std::vector<int> &keys, std::mt19937 &random) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      owned.push_back(std::make_unique<boost_record<Key>>());
      records.push_back(owned.back().get());
    }
    std::shuffle(records.begin(), records.end(), random);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      records[i]->key = key_from<Key>(keys[i]);
      records[i]->position = static_cast<int>(i);
    }
  }
  void relink() {
    l.clear();
    for (boost_record<Key> *r : records) {
      l.push_back(*r);
    }
  }

  // Declared before the list, the records outlive it.
  std::vector<std::unique_ptr<boost_record<Key>>> owned;
  std::vector<boost_record<Key> *> records;
  boost_peer::list<boost_record<Key>, boost_peer::safe_hook, &boost_record<Key>::hook> l;
};

template <typename Key>
void boost_intrusive_sort(benchmark::State &state, key_order order, std::size_t n) {
  std::mt19937 random(1);
  boost_peer_records<Key> peer(make_keys(order, n, random), random);
  const std::uint64_t calls = count_then_time<boost_record<Key>>(
      state, [&peer] { peer.relink(); }, [&peer](auto less) { peer.l.sort(less); });
  expect_sorted_and_stable(found_in<Key>(peer.l), n,
                           std::string(name_of(order)) + ", " + std::to_string(n));
  state.counters["less_per_element"] = static_cast<double>(calls) / static_cast<double>(n);
}
#endif

// The C++ layer's sort, list_sort_fast, std::list::sort (small nodes, then whole records) and
// Boost's in turn, each once a round on records of its own with the same keys. This machine's speed
// drifts over seconds, more than between the benchmarks above, which run apart; a ratio taken
// within one round sees one speed. Reports the median over the rounds of each round's ratios.
template <typename Key>
void paired_sorts(benchmark::State &state, key_order order, std::size_t n) {
  std::mt19937 random(1);
  const std::vector<int> keys = make_keys(order, n, random);
  shuffled_records<Key> layer_records(keys, random);
  shuffled_records<Key> c_records(keys, random);
  std_peer<Key> standard(keys, random);
  std_peer<Key, keyed_record<Key>> standard_records(keys, random);
  auto less = [](const auto &a, const auto &b) { return a.key < b.key; };
  auto seconds = [](auto relink, auto sort) {
    relink();
    const auto start = std::chrono::steady_clock::now();
    sort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  std::vector<double> layer_to_std;
  std::vector<double> c_to_std;
  std::vector<double> layer_to_std_records;
#ifdef SENTLIST_BENCH_BOOST
  boost_peer_records<Key> boost(keys, random);
  std::vector<double> layer_to_boost;
#endif
  for (auto _ : state) {
    const double layer =
        seconds([&] { layer_records.relink(); },
                [&] { sort_ours<Key>(ours::layer, &layer_records.l, nullptr, nullptr); });
    const double c =
        seconds([&] { c_records.relink(); },
                [&] { sort_ours<Key>(ours::list_sort_fast, &c_records.l, by_key<Key>, nullptr); });
    const double peer = seconds([&] { standard.relink(); }, [&] { standard.l.sort(less); });
    const double records_peer =
        seconds([&] { standard_records.relink(); }, [&] { standard_records.l.sort(less); });
    layer_to_std.push_back(layer / peer);
    c_to_std.push_back(c / peer);
    layer_to_std_records.push_back(layer / records_peer);
    double round = layer + c + peer + records_peer;
#ifdef SENTLIST_BENCH_BOOST
    const double boost_time = seconds([&] { boost.relink(); }, [&] { boost.l.sort(less); });
    layer_to_boost.push_back(layer / boost_time);
    round += boost_time;
#endif
    state.SetIterationTime(round);
  }
  const std::string what = std::string(name_of(order)) + ", " + std::to_string(n) + ", paired";
  expect_sorted_and_stable(found_in<Key>(sentlist::view<&keyed_record<Key>::elem>(layer_records.l)),
                           n, what);
  expect_sorted_and_stable(found_in<Key>(sentlist::view<&keyed_record<Key>::elem>(c_records.l)), n,
                           what);
  expect_sorted_and_stable(found_in<Key>(standard.l), n, what);
  expect_sorted_and_stable(found_in<Key>(standard_records.l), n, what);
  state.counters["layer_to_std"] = median(layer_to_std);
  state.counters["c_to_std"] = median(c_to_std);
  state.counters["layer_to_std_records"] = median(layer_to_std_records);
#ifdef SENTLIST_BENCH_BOOST
  expect_sorted_and_stable(found_in<Key>(boost.l), n, what);
  state.counters["layer_to_boost"] = median(layer_to_boost);
#endif
}

// A sort's figures are steady after a few sorts of a long list: few iterations, so that the
// whole table fits one run on one core; repetitions give the medians.
template <typename Key>
void register_for(const char *key_name) {
  for (key_order order : orders) {
    for (std::size_t n : lengths_for(order)) {
      const std::string suffix =
          std::string(key_name) + "/" + name_of(order) + "/" + std::to_string(n);
      const benchmark::IterationCount iterations = n >= 1000000 ? 1 : n >= 100000 ? 10 : 50;
      const std::pair<const char *, ours> mine[] = {{"list_sort", ours::list_sort},
                                                    {"list_sort_fast", ours::list_sort_fast},
                                                    {"sentlist_sort", ours::layer}};
      for (const auto &[name, which] : mine) {
        // list_sort's many passes take seconds a sort at a million records: left to the shorter
        // lists, where its figures are already far from the others'.
        if (which == ours::list_sort && n >= 1000000) {
          continue;
        }
        benchmark::RegisterBenchmark((std::string(name) + "/" + suffix).c_str(), our_sort<Key>,
                                     which, order, n)
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(iterations);
      }
      benchmark::RegisterBenchmark(("std_list_sort/" + suffix).c_str(),
                                   standard_sort<Key, entry<Key>>, order, n)
          ->Unit(benchmark::kMicrosecond)
          ->Iterations(iterations);
      benchmark::RegisterBenchmark(("std_record_sort/" + suffix).c_str(),
                                   standard_sort<Key, keyed_record<Key>>, order, n)
          ->Unit(benchmark::kMicrosecond)
          ->Iterations(iterations);
#ifdef SENTLIST_BENCH_BOOST
      benchmark::RegisterBenchmark(("boost_intrusive_sort/" + suffix).c_str(),
                                   boost_intrusive_sort<Key>, order, n)
          ->Unit(benchmark::kMicrosecond)
          ->Iterations(iterations);
#endif
    }
  }
}

int register_all() {
  register_for<int>("int");
  register_for<text16>("text16");
  // The rounds at the two longer lengths: at a million records 5 rounds a repetition, each of
  // the five sorts taking up to half a second.
  for (key_order order : orders) {
    for (std::size_t n : lengths_for(order)) {
      if (n < 100000) {
        continue;
      }
      benchmark::RegisterBenchmark(
          (std::string("paired/int/") + name_of(order) + "/" + std::to_string(n)).c_str(),
          paired_sorts<int>, order, n)
          ->Unit(benchmark::kMicrosecond)
          ->UseManualTime()
          ->Iterations(n >= 1000000 ? 5 : 15);
    }
  }
  return 0;
}

const int registered = register_all();

} // namespace

BENCHMARK_MAIN();
