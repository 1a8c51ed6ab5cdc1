// Key sequences for the sort benchmarks, and records linked with shuffled addresses.
#ifndef BENCH_SORT_KEYS_HPP
#define BENCH_SORT_KEYS_HPP

#include "list/sentlist.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

enum class key_order {
  random,
  sorted,
  reversed,
  sixteen_values,
  sixteen_runs,
  one_percent_swapped
};

inline const char *name_of(key_order order) {
  switch (order) {
  case key_order::random:
    return "random";
  case key_order::sorted:
    return "sorted";
  case key_order::reversed:
    return "reversed";
  case key_order::sixteen_values:
    return "16_values";
  case key_order::sixteen_runs:
    return "16_runs";
  case key_order::one_percent_swapped:
    return "1pct_swapped";
  }
  return "?";
}

inline std::vector<int> make_keys(key_order order, std::size_t n, std::mt19937 &random) {
  std::vector<int> keys(n);
  std::uniform_int_distribution<int> any(0, 1 << 30);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = order == key_order::sixteen_values ? any(random) % 16 : any(random);
  }
  switch (order) {
  case key_order::random:
  case key_order::sixteen_values:
    break;
  case key_order::sorted:
    std::sort(keys.begin(), keys.end());
    break;
  case key_order::reversed:
    std::sort(keys.rbegin(), keys.rend());
    break;
  case key_order::sixteen_runs:
    for (std::size_t run = 0; run < 16; ++run) {
      std::sort(keys.begin() + static_cast<std::ptrdiff_t>(run * n / 16),
                keys.begin() + static_cast<std::ptrdiff_t>((run + 1) * n / 16));
    }
    break;
  case key_order::one_percent_swapped: {
    std::sort(keys.begin(), keys.end());
    std::uniform_int_distribution<std::size_t> position(0, n - 1);
    for (std::size_t swaps = n / 100; swaps > 0; --swaps) {
      std::swap(keys[position(random)], keys[position(random)]);
    }
    break;
  }
  }
  return keys;
}

struct record {
  int key;
  list_elem elem;
};

inline const record &record_of(const list_elem *elem) {
  return *sentlist::record_of<&record::elem>(elem);
}

inline bool by_key(const list_elem *a, const list_elem *b, void * /*aux*/) {
  return record_of(a).key < record_of(b).key;
}

// Records allocated one by one and linked in random order of their addresses.
struct shuffled_records {
  shuffled_records(const std::vector<int> &keys, std::mt19937 &random) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      owned.push_back(std::make_unique<record>());
    }
    for (const auto &r : owned) {
      order.push_back(r.get());
    }
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      order[i]->key = keys[i];
    }
    relink();
  }

  // Links the records in their original order again.
  void relink() {
    list_init(&l);
    for (record *r : order) {
      list_push_back(&l, &r->elem);
    }
  }

  std::vector<std::unique_ptr<record>> owned;
  std::vector<record *> order;
  list l{};
};

#endif
