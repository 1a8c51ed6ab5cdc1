// Sorts 100,000 random keys once, for counting the sort's instructions under callgrind:
//   valgrind --tool=callgrind --toggle-collect='list_sort*' build/bench/sort_instructions
#include "sort_keys.hpp"

#include <cstdio>

int main() {
  const std::size_t n = 100000;
  std::mt19937 random(1);
  shuffled_records<> records(make_keys(key_order::random, n, random), random);
  list_sort(&records.l, by_key<>, nullptr);
  std::printf("sorted %zu records\n", n);
}
