// Key sequences for the sort benchmarks, and records linked with shuffled addresses.
#ifndef BENCH_SORT_KEYS_HPP
#define BENCH_SORT_KEYS_HPP

#include "list/sentlist.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

enum class key_order {
  random,
  sorted,
  reversed,
  one_percent_swapped,
  sixteen_values,
  organ_pipe,
  runs_of_100,
  sixteen_runs,
  descending_pairs
};

inline const char *name_of(key_order order) {
  switch (order) {
  case key_order::random:
    return "random";
  case key_order::sorted:
    return "sorted";
  case key_order::reversed:
    return "reversed";
  case key_order::one_percent_swapped:
    return "1pct_swapped";
  case key_order::sixteen_values:
    return "16_values";
  case key_order::organ_pipe:
    return "organ_pipe";
  case key_order::runs_of_100:
    return "runs_of_100";
  case key_order::sixteen_runs:
    return "16_runs";
  case key_order::descending_pairs:
    return "desc_pairs";
  }
  return "?";
}

inline std::vector<int> make_keys(key_order order, std::size_t n, std::mt19937 &random) {
  std::vector<int> keys(n);
  std::uniform_int_distribution<int> any(0, 1 << 30);
  for (std::size_t i = 0; i < n; ++i) {
    keys[i] = order == key_order::sixteen_values ? any(random) % 16 : any(random);
  }
  // Sorts each stretch of the given length.
  auto sort_stretches = [&keys, n](std::size_t length) {
    for (std::size_t first = 0; first < n; first += length) {
      std::sort(keys.begin() + static_cast<std::ptrdiff_t>(first),
                keys.begin() + static_cast<std::ptrdiff_t>(std::min(n, first + length)));
    }
  };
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
  case key_order::one_percent_swapped: {
    std::sort(keys.begin(), keys.end());
    std::uniform_int_distribution<std::size_t> position(0, n - 1);
    for (std::size_t swaps = n / 100; swaps > 0; --swaps) {
      std::swap(keys[position(random)], keys[position(random)]);
    }
    break;
  }
  case key_order::organ_pipe: {
    auto middle = keys.begin() + static_cast<std::ptrdiff_t>(n / 2);
    std::sort(keys.begin(), middle);
    std::sort(middle, keys.end(), [](int a, int b) { return b < a; });
    break;
  }
  case key_order::runs_of_100:
    sort_stretches(100);
    break;
  case key_order::sixteen_runs:
    sort_stretches((n + 15) / 16);
    break;
  case key_order::descending_pairs:
    // (n - 1 - i) / 2: descending with equal neighbours, the first key alone when n is odd.
    for (std::size_t i = 0; i < n; ++i) {
      keys[i] = static_cast<int>((n - 1 - i) / 2);
    }
    break;
  }
  return keys;
}

// A 16-byte text key, ordered as its bytes: a number written in 15 digits and a null.
struct text16 {
  char bytes[16];
};

inline bool operator<(const text16 &a, const text16 &b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) < 0;
}

inline bool operator==(const text16 &a, const text16 &b) {
  return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

template <typename Key>
Key key_from(int number);

template <>
inline int key_from<int>(int number) {
  return number;
}

template <>
inline text16 key_from<text16>(int number) {
  // Zero padding makes byte order agree with numeric order for keys that are not negative: 42
  // becomes 000000000000042, below 000000000000100.
  text16 text{};
  std::snprintf(text.bytes, sizeof text.bytes, "%015d", number);
  return text;
}

// A record with its key and where it stood before the sort, which tells equal keys apart.
template <typename Key>
struct keyed_record {
  Key key;
  int position;
  list_elem elem;
};

using record = keyed_record<int>;

template <typename Key = int>
const keyed_record<Key> &record_of(const list_elem *elem) {
  return *sentlist::record_of<&keyed_record<Key>::elem>(elem);
}

template <typename Key = int>
bool by_key(const list_elem *a, const list_elem *b, void * /*aux*/) {
  // Equal keys compare false both ways, as a strict ordering must.
  return record_of<Key>(a).key < record_of<Key>(b).key;
}

// Records allocated one by one and linked in random order of their addresses.
template <typename Key = int>
struct shuffled_records {
  shuffled_records(const std::vector<int> &keys, std::mt19937 &random) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      owned.push_back(std::make_unique<keyed_record<Key>>());
    }
    for (const auto &r : owned) {
      order.push_back(r.get());
    }
    // Only the addresses are shuffled: the list still reads keys[0], keys[1] and so on, while
    // neighbours lie apart in memory.
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      order[i]->key = key_from<Key>(keys[i]);
      order[i]->position = static_cast<int>(i);
    }
    relink();
  }

  // Links the records in their original order again.
  void relink() {
    list_init(&l);
    for (keyed_record<Key> *r : order) {
      list_push_back(&l, &r->elem);
    }
  }

  // Each record has its own allocation, so the pointers in order and the list's links stay valid
  // as this vector grows.
  std::vector<std::unique_ptr<keyed_record<Key>>> owned;
  std::vector<keyed_record<Key> *> order;
  list l{};
};

#endif
