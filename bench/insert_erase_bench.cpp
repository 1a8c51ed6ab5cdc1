// Inserting and erasing records through the C interface and the C++ layer (with a bare list_elem
// and with a sentlist::link), beside std::list and Boost.Intrusive's list with its safe and its
// normal hook, n records in and out per iteration in two patterns:
//   in_order:  records side by side; push_back each, then pop_front until empty;
//   scattered: records at shuffled addresses; each goes in ahead of a randomly chosen record
//              already in (or at the back), then all are erased in random order.
// std::list allocates its nodes itself, as its users' code does.
// Each list is checked once, untimed, to hold every record in the expected order after the
// inserts and none after the erases, and to be empty after the timed iterations.
#include "bench_support.hpp"
#include "list/sentlist.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::size_t lengths[] = {1000, 100000, 1000000};

// Where each record goes in and the order they leave, the same for every list.
struct plan {
  plan(std::size_t n, bool scattered) : ahead_of(n), erase_order(n) {
    std::mt19937 random(1);
    for (std::size_t i = 0; i < n; ++i) {
      ahead_of[i] = scattered ? std::uniform_int_distribution<std::size_t>(0, i)(random) : i;
    }
    std::iota(erase_order.begin(), erase_order.end(), std::size_t{0});
    if (scattered) {
      std::shuffle(erase_order.begin(), erase_order.end(), random);
    }
    // The keys in list order once every record is in, by std::list.
    std::list<long> in;
    std::vector<std::list<long>::iterator> at;
    for (std::size_t i = 0; i < n; ++i) {
      at.push_back(in.insert(ahead_of[i] == i ? in.end() : at[ahead_of[i]], static_cast<long>(i)));
    }
    filled.assign(in.begin(), in.end());
  }

  std::vector<std::size_t> ahead_of; // record i goes in ahead of this one, or at the back if i
  std::vector<std::size_t> erase_order;
  std::vector<long> filled;
};

// n records keyed 0, 1, ..., in one array: in order, or scattered over it in a shuffled order
// (the same for every list, whatever the heap did before).
template <typename Record>
class placed {
public:
  placed(std::size_t n, bool scattered) : slots_(n) {
    for (Record &r : slots_) {
      at_.push_back(&r);
    }
    if (scattered) {
      std::mt19937 random(2);
      std::shuffle(at_.begin(), at_.end(), random);
    }
    long key = 0;
    for (Record *r : at_) {
      r->key = key++;
    }
  }

  Record &operator[](std::size_t i) const {
    return *at_[i];
  }

private:
  std::vector<Record> slots_;
  std::vector<Record *> at_;
};

struct record {
  long key;
  list_elem elem;
};

// A link that the layer checks on insert and erase and clears when it unlinks.
struct linked_record {
  long key;
  sentlist::link elem;
};

// Each list behind the same five operations on record i, and its keys in list order.

class c_interface {
public:
  c_interface(std::size_t n, bool scattered) : records_(n, scattered) {
    list_init(&list_);
  }
  void push_back(std::size_t i) {
    list_push_back(&list_, &records_[i].elem);
  }
  void insert(std::size_t before, std::size_t i) {
    list_insert(&records_[before].elem, &records_[i].elem);
  }
  void pop_front() {
    list_pop_front(&list_);
  }
  void erase(std::size_t i) {
    list_remove(&records_[i].elem);
  }
  bool empty() {
    return list_empty(&list_);
  }
  std::vector<long> keys() {
    std::vector<long> keys;
    for (list_elem *e = list_begin(&list_); e != list_end(&list_); e = list_next(e)) {
      keys.push_back(sentlist::record_of<&record::elem>(e)->key);
    }
    return keys;
  }

private:
  placed<record> records_;
  ::list list_{};
};

// The C++ layer and Boost.Intrusive's list, which take the same calls.
template <typename List>
class intrusive {
public:
  intrusive(std::size_t n, bool scattered) : records_(n, scattered) {}
  void push_back(std::size_t i) {
    list_.push_back(records_[i]);
  }
  void insert(std::size_t before, std::size_t i) {
    list_.insert(list_.iterator_to(records_[before]), records_[i]);
  }
  void pop_front() {
    list_.pop_front();
  }
  void erase(std::size_t i) {
    list_.erase(list_.iterator_to(records_[i]));
  }
  bool empty() {
    return list_.empty();
  }
  std::vector<long> keys() {
    std::vector<long> keys;
    for (const auto &r : list_) {
      keys.push_back(r.key);
    }
    return keys;
  }

private:
  // Declared before the list, the records outlive it.
  placed<typename List::value_type> records_;
  List list_;
};

using layer = intrusive<sentlist::list_of<&record::elem>>;
using layer_link = intrusive<sentlist::list_of<&linked_record::elem>>;

// std::list allocates its nodes as it inserts; erasing a given element needs its iterator,
// kept from the insert.
class std_list {
public:
  std_list(std::size_t n, bool /*scattered*/) : at_(n) {}
  void push_back(std::size_t i) {
    at_[i] = list_.insert(list_.end(), static_cast<long>(i));
  }
  void insert(std::size_t before, std::size_t i) {
    at_[i] = list_.insert(at_[before], static_cast<long>(i));
  }
  void pop_front() {
    list_.pop_front();
  }
  void erase(std::size_t i) {
    list_.erase(at_[i]);
  }
  bool empty() {
    return list_.empty();
  }
  std::vector<long> keys() {
    return {list_.begin(), list_.end()};
  }

private:
  std::list<long> list_;
  std::vector<std::list<long>::iterator> at_;
};

#ifdef SENTLIST_BENCH_BOOST
struct safe_record {
  long key;
  boost_peer::safe_hook hook;
};
struct normal_record {
  long key;
  boost_peer::normal_hook hook;
};
using boost_safe =
    intrusive<boost_peer::list<safe_record, boost_peer::safe_hook, &safe_record::hook>>;
using boost_normal =
    intrusive<boost_peer::list<normal_record, boost_peer::normal_hook, &normal_record::hook>>;
#endif

// In order, a loop of push_back alone, as a program that appends writes it: a test of the plan
// in the loop would be compiled into every list's push. fill and drain are functions of their
// own, not inlined, so that the benchmarks run apart and the paired rounds time the same
// machine code: inlined, each caller's loop came out differently.
template <typename List>
[[gnu::noinline]] void fill(List &list, const plan &how, bool scattered) {
  if (!scattered) {
    for (std::size_t i = 0; i < how.ahead_of.size(); ++i) {
      list.push_back(i);
    }
    return;
  }
  for (std::size_t i = 0; i < how.ahead_of.size(); ++i) {
    if (how.ahead_of[i] == i) {
      list.push_back(i);
    } else {
      list.insert(how.ahead_of[i], i);
    }
  }
}

template <typename List>
[[gnu::noinline]] void drain(List &list, const plan &how, bool scattered) {
  for (std::size_t i : how.erase_order) {
    if (scattered) {
      list.erase(i);
    } else {
      list.pop_front();
    }
  }
}

// One pass, untimed, that must leave every record in the expected order and then none.
template <typename List>
void expect_fill_and_drain(List &list, const plan &how, bool scattered, const std::string &name) {
  fill(list, how, scattered);
  expect_result(list.keys() == how.filled, (name + ": the records after the inserts").c_str());
  drain(list, how, scattered);
  expect_result(list.empty(), (name + ": the list after the erases").c_str());
}

template <typename List>
void insert_erase(benchmark::State &state, const std::string &name, bool scattered, std::size_t n) {
  const plan how(n, scattered);
  List list(n, scattered);
  expect_fill_and_drain(list, how, scattered, name);
  for (auto _ : state) {
    fill(list, how, scattered);
    drain(list, how, scattered);
  }
  expect_result(list.empty(), (name + ": the list after the iterations").c_str());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}

// The C interface, the layer with each link and Boost's two hooks in turn, each once a round on
// records of its own, in order, enough passes for about a millisecond, the first list of a round
// another each round. This machine's speed drifts over seconds, more than the few percent
// between these lists; a ratio taken within one round sees one speed. Reports the median over
// the rounds of each list's ratio to the C interface.
void paired_in_order(benchmark::State &state, std::size_t n) {
  const plan how(n, false);
  const std::size_t passes = std::max<std::size_t>(1, 500000 / n);
  auto timer = [&how, passes, n](auto &list, const char *name) {
    expect_fill_and_drain(list, how, false,
                          "paired/" + std::string(name) + "/" + std::to_string(n));
    return [&list, &how, passes] {
      const auto start = std::chrono::steady_clock::now();
      for (std::size_t pass = 0; pass < passes; ++pass) {
        fill(list, how, false);
        drain(list, how, false);
      }
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
  };
  c_interface c(n, false);
  layer bare(n, false);
  layer_link linked(n, false);
  std::vector<std::pair<std::string, std::function<double()>>> lists = {
      {"c", timer(c, "c_interface")},
      {"layer_to_c", timer(bare, "layer")},
      {"layer_link_to_c", timer(linked, "layer_link")}};
#ifdef SENTLIST_BENCH_BOOST
  boost_safe safe(n, false);
  boost_normal normal(n, false);
  lists.emplace_back("boost_safe_to_c", timer(safe, "boost_safe"));
  lists.emplace_back("boost_normal_to_c", timer(normal, "boost_normal"));
#endif
  std::vector<std::vector<double>> ratios(lists.size());
  std::vector<double> seconds(lists.size());
  std::size_t round = 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k < lists.size(); ++k) {
      const std::size_t which = (round + k) % lists.size();
      seconds[which] = lists[which].second();
    }
    for (std::size_t which = 1; which < lists.size(); ++which) {
      ratios[which].push_back(seconds[which] / seconds[0]);
    }
    state.SetIterationTime(std::accumulate(seconds.begin(), seconds.end(), 0.0));
    ++round;
  }
  expect_result(c.empty() && bare.empty() && linked.empty(), "paired: the lists after the rounds");
#ifdef SENTLIST_BENCH_BOOST
  expect_result(safe.empty() && normal.empty(), "paired: Boost's lists after the rounds");
#endif
  for (std::size_t which = 1; which < lists.size(); ++which) {
    state.counters[lists[which].first] = median(ratios[which]);
  }
}

template <typename List>
void register_list(const char *list_name) {
  for (bool scattered : {false, true}) {
    for (std::size_t n : lengths) {
      const std::string name =
          std::string(scattered ? "scattered/" : "in_order/") + list_name + "/" + std::to_string(n);
      benchmark::RegisterBenchmark(name.c_str(), insert_erase<List>, name, scattered, n)
          ->Unit(benchmark::kMicrosecond);
    }
  }
}

int register_all() {
  register_list<c_interface>("c_interface");
  register_list<layer>("layer");
  register_list<layer_link>("layer_link");
  register_list<std_list>("std_list");
#ifdef SENTLIST_BENCH_BOOST
  register_list<boost_safe>("boost_safe");
  register_list<boost_normal>("boost_normal");
#endif
  for (std::size_t n : lengths) {
    benchmark::RegisterBenchmark(("paired/in_order/" + std::to_string(n)).c_str(), paired_in_order,
                                 n)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        ->Iterations(15);
  }
  return 0;
}

const int registered = register_all();

} // namespace

BENCHMARK_MAIN();
