// The program the pretty-printer test stops in: records in a namespace and in an unnamed one, a
// list_of, a view of a C list, an empty list, a list longer than the print limit, a list whose
// links were broken, one never initialised, and one that links into no memory; records linked by
// a list_elem and by a sentlist::link; lists passed by reference.
#include "list/sentlist.hpp"

namespace shop {
struct book {
  char title[12];
  int year;
  list_elem shelf;
};
} // namespace shop

namespace {
struct number {
  int value;
  list_elem elem;
};
} // namespace

struct task {
  int id;
  sentlist::link link;
};

// A record whose link its base class declares.
struct named {
  const char *name;
  sentlist::link link;
};
struct badge {
  long number;
};
struct employee : badge, named {
  int id;
};

shop::book books[] = {{"Emma", 1815, {}}, {"Dune", 1965, {}}, {"Ulysses", 1922, {}}};
number numbers[] = {{1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}};
task tasks[] = {{7, {}}, {8, {}}};
sentlist::list_of<&shop::book::shelf> shelf;
sentlist::list_of<&shop::book::shelf> empty_shelf;
sentlist::list_of<&task::link> todo;
employee staff[] = {{{7}, {"Ada", {}}, 1}, {{8}, {"Alan", {}}, 2}};
sentlist::list_of<&named::link, employee> team;
::list counted;
::list broken;
::list never_initialised;
::list wild;

// Where the test stops, with everything in place.
__attribute__((noinline)) void inspect() {
  asm volatile("");
}

// Where the test stops a second time, in a function given the lists by reference.
__attribute__((noinline)) void
inspect_by_reference(const sentlist::list_of<&shop::book::shelf> &on_shelf,
                     sentlist::view<&number::elem> &numbered, const ::list &plain) {
  asm volatile("" : : "r"(&on_shelf), "r"(&numbered), "r"(&plain));
}

int main() {
  for (shop::book &b : books) {
    shelf.push_back(b);
  }
  list_init(&counted);
  sentlist::view<&number::elem> view(counted);
  for (number &n : numbers) {
    view.push_back(n);
  }
  for (task &t : tasks) {
    todo.push_back(t);
  }
  for (employee &e : staff) {
    team.push_back(e);
  }
  static number lost[2] = {{10, {}}, {11, {}}};
  list_init(&broken);
  list_push_back(&broken, &lost[0].elem);
  list_push_back(&broken, &lost[1].elem);
  lost[1].elem.prev = &numbers[0].elem; // a stray write
  list_init(&wild);
  wild.head.next = reinterpret_cast<list_elem *>(16); // a link into no memory
  inspect();
  inspect_by_reference(shelf, view, counted);
  return view.size() == 5 ? 0 : 1;
}
