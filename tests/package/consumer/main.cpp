// A program of another project using the list library, both of its headers.
#include "list/list.hpp"
#include "list/sentlist.hpp"

#include <cstdio>

namespace {

struct number {
  int value;
  list_elem elem;
};

bool less(const list_elem *a, const list_elem *b, void * /*aux*/) {
  return sentlist::record_of<&number::elem>(a)->value <
         sentlist::record_of<&number::elem>(b)->value;
}

} // namespace

#if defined(CONSUMER_LIBRARY)
// The same, as the one function of a consumer's shared library.
__attribute__((visibility("default"))) int consume() {
#else
int main() {
#endif
  number numbers[] = {{3, {}}, {1, {}}, {2, {}}};
  list l;
  list_init(&l);
  for (number &n : numbers) {
    list_push_back(&l, &n.elem);
  }
  list_sort(&l, less, nullptr);
  bool sorted = list_front(&l) == &numbers[1].elem && list_back(&l) == &numbers[0].elem;
  sentlist::view<&number::elem> view(l);
  int descending = 0;
  view.sort([&descending](const number &a, const number &b) {
    ++descending;
    return a.value > b.value;
  });
  sorted = sorted && view.front().value == 3 && descending > 0;
  std::printf("consumer: %llu numbers, %s\n", static_cast<unsigned long long>(list_size(&l)),
              sorted ? "sorted" : "NOT sorted");
  return sorted ? 0 : 1;
}
