// The C++ layer's sentlist::link against a bare list_elem: inserting and erasing through the
// layer, where a link is checked ("!is_linked (elem)", "is_linked (elem)") and cleared, against
// the same operations on records whose link is a bare list_elem; and walking records that hold a
// sentlist::link with the layer's checked iterators against the raw e = e->next loop.
#include "list/sentlist.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

struct bare_record {
  long key;
  list_elem elem;
};

struct linked_record {
  long key;
  sentlist::link elem;
};

// Each round takes every record out of the list at its iterator and puts it back at the end:
// one erase and one push_back per record, on a list of n records side by side (in cache).
template <typename Record>
void erase_and_push_back(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<Record> records(n);
  {
    sentlist::list_of<&Record::elem> l;
    for (Record &r : records) {
      l.push_back(r);
    }
    for (auto _ : state) {
      for (Record &r : records) {
        l.erase(l.iterator_to(r));
        l.push_back(r);
      }
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Each round inserts every record ahead of the first and pops them all from the back.
template <typename Record>
void insert_and_pop(benchmark::State &state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<Record> records(n);
  {
    sentlist::list_of<&Record::elem> l;
    for (auto _ : state) {
      for (Record &r : records) {
        l.insert(l.begin(), r);
      }
      while (!l.empty()) {
        benchmark::DoNotOptimize(&l.pop_back());
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void bare_erase_and_push_back(benchmark::State &state) {
  erase_and_push_back<bare_record>(state);
}
void link_erase_and_push_back(benchmark::State &state) {
  erase_and_push_back<linked_record>(state);
}
void bare_insert_and_pop(benchmark::State &state) {
  insert_and_pop<bare_record>(state);
}
void link_insert_and_pop(benchmark::State &state) {
  insert_and_pop<linked_record>(state);
}

BENCHMARK(bare_erase_and_push_back)->Arg(1000);
BENCHMARK(link_erase_and_push_back)->Arg(1000);
BENCHMARK(bare_insert_and_pop)->Arg(1000);
BENCHMARK(link_insert_and_pop)->Arg(1000);

// ---- Walks over records that hold a sentlist::link ----

// Up to 10,000 records side by side, linked in order (in cache); larger lists allocated one by
// one and linked in shuffled order, far larger than the caches.
constexpr std::size_t in_cache = 10000;

class linked_records {
public:
  explicit linked_records(std::size_t n) {
    std::vector<linked_record *> order;
    if (n <= in_cache) {
      side_by_side_ = std::vector<linked_record>(n);
      for (linked_record &r : side_by_side_) {
        order.push_back(&r);
      }
    } else {
      for (std::size_t i = 0; i < n; ++i) {
        one_by_one_.push_back(std::make_unique<linked_record>());
        order.push_back(one_by_one_.back().get());
      }
      std::mt19937 random(1);
      std::shuffle(order.begin(), order.end(), random);
    }
    long key = 0;
    for (linked_record *r : order) {
      r->key = key++;
      list_.push_back(*r);
    }
  }

  const sentlist::list_of<&linked_record::elem> &all() const {
    return list_;
  }

private:
  // Declared ahead of the list, so that the list, which unlinks them, goes first.
  std::vector<linked_record> side_by_side_;
  std::vector<std::unique_ptr<linked_record>> one_by_one_;
  sentlist::list_of<&linked_record::elem> list_;
};

void link_raw_walk(benchmark::State &state) {
  linked_records made(static_cast<std::size_t>(state.range(0)));
  const ::list &l = made.all().c_list();
  for (auto _ : state) {
    long sum = 0;
    for (const list_elem *e = l.head.next; e != &l.tail; e = e->next) {
      sum += sentlist::record_of<&linked_record::elem>(e)->key;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void link_checked_walk(benchmark::State &state) {
  linked_records made(static_cast<std::size_t>(state.range(0)));
  const auto &l = made.all();
  for (auto _ : state) {
    long sum = 0;
    for (const linked_record &r : l) {
      sum += r.key;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(link_raw_walk)->Arg(in_cache)->Arg(1000000);
BENCHMARK(link_checked_walk)->Arg(in_cache)->Arg(1000000);

} // namespace

BENCHMARK_MAIN();
