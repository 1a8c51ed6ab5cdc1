// A predicate that throws through list_sort: caught here, every record still in the list.
#include "list/sentlist.hpp"

#include <cstdio>

namespace {

struct record {
  int key;
  sentlist::link link;
};

} // namespace

int main() {
  record records[3] = {{3, {}}, {1, {}}, {2, {}}};
  sentlist::list_of<&record::link> l;
  for (record &r : records) {
    l.push_back(r);
  }
  bool caught = false;
  try {
    // Through the library's own list_sort: the C++ layer's sort is inline, in this program.
    list_sort(
        &l.c_list(), [](const list_elem *, const list_elem *, void *) -> bool { throw 1; },
        nullptr);
  } catch (int) {
    caught = true;
  }
  std::printf("caught: %s, records: %d\n", caught ? "yes" : "no", static_cast<int>(l.size()));
  return caught && l.size() == 3 ? 0 : 1;
}
