// Using the C interface of the list library with records of your own: cities chained on a list,
// walked both ways, sorted by a predicate whose aux says what to sort by, and de-duplicated into a
// second list.
#include "list/list.hpp"
#include "list/sentlist.hpp"

#include <cstdio>
#include <cstring>

namespace {

struct city {
  const char *name;
  int population; // thousands
  list_elem link; // chains the city into one list at a time
};

// From a link back to its city: the one conversion, checked at compile time.
city *city_of(list_elem *e) {
  return sentlist::record_of<&city::link>(e);
}

const city *city_of(const list_elem *e) {
  return sentlist::record_of<&city::link>(e);
}

enum class by { name, population };

// aux is the caller's own: here it picks the key.
bool before(const list_elem *a, const list_elem *b, void *aux) {
  if (*static_cast<by *>(aux) == by::name) {
    return std::strcmp(city_of(a)->name, city_of(b)->name) < 0;
  }
  return city_of(a)->population < city_of(b)->population;
}

void print(const char *title, list *cities) {
  std::printf("%s:", title);
  for (list_elem *e = list_begin(cities); e != list_end(cities); e = list_next(e)) {
    std::printf(" %s (%d)", city_of(e)->name, city_of(e)->population);
  }
  std::printf("\n");
}

} // namespace

int main() {
  // The records live wherever their owner puts them; the list never allocates or frees.
  city cities[] = {{"Oslo", 709, {}},  {"Bergen", 291, {}}, {"Oslo", 709, {}},
                   {"Tromso", 77, {}}, {"Bergen", 291, {}}, {"Bodo", 53, {}}};
  list all;
  list_init(&all);
  for (city &c : cities) {
    list_push_back(&all, &c.link);
  }
  print("as added", &all);

  std::printf("backwards:");
  for (list_elem *e = list_rbegin(&all); e != list_rend(&all); e = list_prev(e)) {
    std::printf(" %s", city_of(e)->name);
  }
  std::printf("\n");

  by key = by::population;
  list_sort(&all, before, &key);
  print("by population", &all);

  // Sorting by name brings equal cities together; unique keeps the first of each.
  key = by::name;
  list_sort(&all, before, &key);
  list duplicates;
  list_init(&duplicates);
  list_unique(&all, &duplicates, before, &key);
  print("unique by name", &all);
  print("duplicates", &duplicates);
  key = by::population;
  std::printf("largest: %s\n", city_of(list_max(&all, before, &key))->name);
  return list_size(&all) == 4 && list_size(&duplicates) == 2 ? 0 : 1;
}
