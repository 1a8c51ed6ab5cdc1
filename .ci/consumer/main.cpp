// A program of another project using the installed list library.
#include "list/list.hpp"

#include <cstddef>
#include <cstdio>

// Links three stack records into a list, sorts them by value and exits with 0 only if both ends
// come out right.
struct number {
  int value;
  list_elem elem;
};

static bool less(const list_elem *a, const list_elem *b, void * /*aux*/) {
  auto value = [](const list_elem *e) {
    // Steps back from the link to its record, so e must point at the elem of a number.
    return reinterpret_cast<const number *>(reinterpret_cast<const char *>(e) -
                                            offsetof(number, elem))
        ->value;
  };
  return value(a) < value(b);
}

int main() {
  number numbers[] = {{3, {}}, {1, {}}, {2, {}}};
  list l;
  list_init(&l);
  for (number &n : numbers) {
    list_push_back(&l, &n.elem);
  }
  list_sort(&l, less, nullptr);
  // 3, 1, 2 becomes 1, 2, 3, so numbers[1] leads and numbers[0] ends.
  bool sorted = list_front(&l) == &numbers[1].elem && list_back(&l) == &numbers[0].elem;
  std::printf("consumer: %llu numbers, %s\n", static_cast<unsigned long long>(list_size(&l)),
              sorted ? "sorted" : "NOT sorted");
  return sorted ? 0 : 1;
}
