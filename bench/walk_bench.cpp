// Walking a list: the raw link loop against the checked list_next and the C++ layer's checked
// iterators, on a list in cache and on one far larger than the caches; and the roster's delete
// walk (strcmp on each student's ID) against the same walk over a std::list<char *>.
#include "list/sentlist.hpp"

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

class records {
public:
  explicit records(std::size_t n) {
    std::vector<record *> order;
    if (n <= in_cache) {
      side_by_side_.resize(n);
      for (record &r : side_by_side_) {
        order.push_back(&r);
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        one_by_one_.push_back(std::make_unique<record>());
        order.push_back(one_by_one_.back().get());
      }
      std::mt19937 random(1);
      std::shuffle(order.begin(), order.end(), random);
    }
    long key = 0;
    for (record *r : order) {
      r->key = key++;
      list_.push_back(*r);
    }
  }

  sentlist::list_of<&record::elem> &all() {
    return list_;
  }

private:
  std::vector<record> side_by_side_;
  std::vector<std::unique_ptr<record>> one_by_one_;
  sentlist::list_of<&record::elem> list_;
};

void raw_links(benchmark::State &state) {
  records made(static_cast<std::size_t>(state.range(0)));
  ::list &l = made.all().c_list();
  for (auto _ : state) {
    long sum = 0;
    for (list_elem *e = l.head.next; e != &l.tail; e = e->next) {
      sum += sentlist::record_of<&record::elem>(e)->key;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void checked_list_next(benchmark::State &state) {
  records made(static_cast<std::size_t>(state.range(0)));
  ::list *l = &made.all().c_list();
  for (auto _ : state) {
    long sum = 0;
    for (list_elem *e = list_begin(l); e != list_end(l); e = list_next(e)) {
      sum += sentlist::record_of<&record::elem>(e)->key;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void checked_iterators(benchmark::State &state) {
  records made(static_cast<std::size_t>(state.range(0)));
  const auto &l = made.all();
  for (auto _ : state) {
    long sum = 0;
    for (const record &r : l) {
      sum += r.key;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(raw_links)->Arg(in_cache)->Arg(1000000);
BENCHMARK(checked_list_next)->Arg(in_cache)->Arg(1000000);
BENCHMARK(checked_iterators)->Arg(in_cache)->Arg(1000000);

// ---- The roster's delete walk ----

constexpr std::size_t id_size = 20;

struct student {
  char *id;
  list_elem elem;
};

// As the roster keeps them: a record and its 20-byte ID side by side, in insertion order.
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
  for (auto _ : state) {
    const char *word = absent;
    benchmark::DoNotOptimize(word);
    auto found = students.end();
    for (auto at = students.begin(); at != students.end(); ++at) {
      if (std::strcmp(at->id, word) == 0) {
        found = at;
        break;
      }
    }
    benchmark::DoNotOptimize(found);
  }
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
  for (auto _ : state) {
    const char *word = absent;
    benchmark::DoNotOptimize(word);
    auto found = std::find_if(students.begin(), students.end(),
                              [word](const char *id) { return std::strcmp(id, word) == 0; });
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(roster_delete_walk)->Arg(100000);
BENCHMARK(std_list_delete_walk)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
