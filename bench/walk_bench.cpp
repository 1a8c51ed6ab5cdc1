// Walking a list: the raw link loop against the checked list_next and the C++ layer's checked
// iterators, on a list in cache and on one far larger than the caches, beside std::list and
// Boost.Intrusive's list laid out the same way; and the roster's delete walk (strcmp on each
// student's ID) against the same walk over a std::list<char *>.
#include "bench_support.hpp"
#include "list/sentlist.hpp"
#include "roster/student_id.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <list>
#include <memory>
#include <random>
#include <vector>

namespace {

struct record {
  long key;
  list_elem elem;
};

// Up to 10,000 records lie side by side and are linked in order: a list that stays in cache.
// Larger lists are allocated one by one and linked in shuffled order, as a long-lived list ends
// up, far larger than the caches.
constexpr std::size_t in_cache = 10000;

// n records of any list's kind, keyed 1, 2, ... in the order they are to be linked (no key is
// 0, so a walk that misses a record misses part of the sum).
template <typename Record>
class placed {
public:
  explicit placed(std::size_t n) {
    if (n <= in_cache) {
      side_by_side_.resize(n);
      for (Record &r : side_by_side_) {
        order_.push_back(&r);
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        one_by_one_.push_back(std::make_unique<Record>());
        order_.push_back(one_by_one_.back().get());
      }
      std::mt19937 random(1);
      std::shuffle(order_.begin(), order_.end(), random);
    }
    long key = 1;
    for (Record *r : order_) {
      r->key = key++;
    }
  }

  const std::vector<Record *> &in_order() const {
    return order_;
  }

private:
  std::vector<Record> side_by_side_;
  std::vector<std::unique_ptr<Record>> one_by_one_;
  std::vector<Record *> order_;
};

// Declared after the records, the list goes first.
class records {
public:
  explicit records(std::size_t n) : placed_(n) {
    for (record *r : placed_.in_order()) {
      list_.push_back(*r);
    }
  }

  sentlist::list_of<&record::elem> &all() {
    return list_;
  }

private:
  placed<record> placed_;
  sentlist::list_of<&record::elem> list_;
};

// The sum of the keys 1 .. n, which every walk must reach.
long key_sum(benchmark::State &state) {
  const long n = state.range(0);
  return n * (n + 1) / 2;
}

void raw_links(benchmark::State &state) {
  records made(static_cast<std::size_t>(state.range(0)));
  ::list &l = made.all().c_list();
  long sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (list_elem *e = l.head.next; e != &l.tail; e = e->next) {
      sum += sentlist::record_of<&record::elem>(e)->key;
    }
    benchmark::DoNotOptimize(sum);
  }
  expect_result(sum == key_sum(state), "raw_links: the sum of the keys");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void checked_list_next(benchmark::State &state) {
  records made(static_cast<std::size_t>(state.range(0)));
  ::list *l = &made.all().c_list();
  long sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (list_elem *e = list_begin(l); e != list_end(l); e = list_next(e)) {
      sum += sentlist::record_of<&record::elem>(e)->key;
    }
    benchmark::DoNotOptimize(sum);
  }
  expect_result(sum == key_sum(state), "checked_list_next: the sum of the keys");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void checked_iterators(benchmark::State &state) {
  records made(static_cast<std::size_t>(state.range(0)));
  const auto &l = made.all();
  long sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (const record &r : l) {
      sum += r.key;
    }
    benchmark::DoNotOptimize(sum);
  }
  expect_result(sum == key_sum(state), "checked_iterators: the sum of the keys");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// std::list's nodes are allocated one after another; past the cache size they are linked in
// shuffled order, as the records are.
void std_list_walk(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::list<long> l(n);
  if (n > in_cache) {
    std::vector<std::list<long>::iterator> nodes;
    for (auto it = l.begin(); it != l.end(); ++it) {
      nodes.push_back(it);
    }
    std::mt19937 random(1);
    std::shuffle(nodes.begin(), nodes.end(), random);
    for (auto node : nodes) {
      l.splice(l.end(), l, node);
    }
  }
  long key = 1;
  for (long &k : l) {
    k = key++;
  }
  long sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (long k : l) {
      sum += k;
    }
    benchmark::DoNotOptimize(sum);
  }
  expect_result(sum == key_sum(state), "std_list_walk: the sum of the keys");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(raw_links)->Arg(in_cache)->Arg(1000000);
BENCHMARK(checked_list_next)->Arg(in_cache)->Arg(1000000);
BENCHMARK(checked_iterators)->Arg(in_cache)->Arg(1000000);
BENCHMARK(std_list_walk)->Arg(in_cache)->Arg(1000000);

#ifdef SENTLIST_BENCH_BOOST
// Boost.Intrusive's list with its default (safe) member hook, over records laid out as ours;
// the hook's mode does not change a walk.
struct boost_record {
  long key;
  boost_peer::safe_hook hook;
};

void boost_intrusive_walk(benchmark::State &state) {
  placed<boost_record> made(static_cast<std::size_t>(state.range(0)));
  boost_peer::list<boost_record, boost_peer::safe_hook, &boost_record::hook> l;
  for (boost_record *r : made.in_order()) {
    l.push_back(*r);
  }
  long sum = 0;
  for (auto _ : state) {
    sum = 0;
    for (const boost_record &r : l) {
      sum += r.key;
    }
    benchmark::DoNotOptimize(sum);
  }
  expect_result(sum == key_sum(state), "boost_intrusive_walk: the sum of the keys");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(boost_intrusive_walk)->Arg(in_cache)->Arg(1000000);
#endif

// ---- The roster's delete walk ----

struct student {
  char *id;
  list_elem elem;
};

// As the roster keeps them: a record and its ID, stored at the roster's id_size, side by side, in
// insertion order.
struct slot {
  char id[id_size];
  student record;
};

void id_of(std::size_t i, char (&id)[id_size]) {
  std::snprintf(id, id_size, "S%u", static_cast<unsigned>(i % 100000000));
}

// The word is no student's ID, so each walk visits every student, as a delete of an absent or
// recently inserted ID does.
constexpr const char *absent = "S-absent";

void roster_delete_walk(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<slot> slots(n);
  sentlist::list_of<&student::elem> students;
  for (std::size_t i = 0; i < n; ++i) {
    id_of(i, slots[i].id);
    slots[i].record.id = slots[i].id;
    students.push_back(slots[i].record);
  }
  auto found = students.end();
  for (auto _ : state) {
    const char *word = absent;
    benchmark::DoNotOptimize(word);
    found = students.end();
    for (auto at = students.begin(); at != students.end(); ++at) {
      if (std::strcmp(at->id, word) == 0) {
        found = at;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
  expect_result(found == students.end(), "roster_delete_walk: found an absent ID");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void std_list_delete_walk(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::unique_ptr<char[]>> ids;
  std::list<char *> students;
  for (std::size_t i = 0; i < n; ++i) {
    ids.push_back(std::make_unique<char[]>(id_size));
    char id[id_size];
    id_of(i, id);
    std::memcpy(ids.back().get(), id, id_size);
    students.push_back(ids.back().get());
  }
  auto found = students.end();
  for (auto _ : state) {
    const char *word = absent;
    benchmark::DoNotOptimize(word);
    found = std::find_if(students.begin(), students.end(),
                         [word](const char *id) { return std::strcmp(id, word) == 0; });
    benchmark::DoNotOptimize(found);
  }
  expect_result(found == students.end(), "std_list_delete_walk: found an absent ID");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(roster_delete_walk)->Arg(100000);
BENCHMARK(std_list_delete_walk)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
