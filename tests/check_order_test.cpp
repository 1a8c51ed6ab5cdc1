// The order in which each operation tests its conditions: every call here breaks two of them at
// once, and the message must name the one tested first. A call that breaks only one condition
// cannot tell a swapped pair of checks from the right one.
#include "list/list.hpp"
#include "support/expect_assertion.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Two lists, A B and C D.
struct lists {
  list first;
  list second;
  list_elem a, b, c, d, loose;

  lists() : a(), b(), c(), d(), loose() {
    list_init(&first);
    list_init(&second);
    list_push_back(&first, &a);
    list_push_back(&first, &b);
    list_push_back(&second, &c);
    list_push_back(&second, &d);
  }
};

bool never_less(const list_elem *, const list_elem *, void *) {
  return false;
}

struct two_bad_arguments {
  const char *call;
  std::function<void(lists &)> operation;
  const char *first_condition;
};

TEST(check_order, the_first_broken_condition_is_the_one_reported) {
  const two_bad_arguments cases[] = {
      {"list_insert ahead of a head, of NULL",
       [](lists &l) { list_insert(list_head(&l.first), nullptr); }, before_check},
      {"list_push_front (NULL, NULL)", [](lists &) { list_push_front(nullptr, nullptr); },
       null_list},
      {"list_push_back (NULL, NULL)", [](lists &) { list_push_back(nullptr, nullptr); }, null_list},
      {"list_splice ahead of a head, of a run from a head bounded by a head",
       [](lists &l) {
         list_splice(list_head(&l.second), list_head(&l.first), list_head(&l.second));
       },
       before_check},
      {"list_splice ahead of a head, of an empty run of a head",
       [](lists &l) {
         list_splice(list_head(&l.second), list_head(&l.first), list_head(&l.first));
       },
       before_check},
      // last steps back before first is looked at.
      {"list_splice of a run from a head bounded by a head",
       [](lists &l) {
         list_splice(list_end(&l.second), list_head(&l.first), list_head(&l.second));
       },
       prev_check},
      {"list_splice of a run from a head bounded by NULL",
       [](lists &l) { list_splice(list_end(&l.second), list_head(&l.first), nullptr); },
       prev_check},
      // Bounded by C, the run would end at the second list's head.
      {"list_splice of a run from a head ending at a head",
       [](lists &l) { list_splice(list_end(&l.second), list_head(&l.first), &l.c); },
       "is_interior (first)"},
      // A run ahead of its own first element is left alone only once every check has passed.
      {"list_splice ahead of its own first, of a run ending at a head",
       [](lists &l) { list_splice(&l.a, &l.a, &l.c); }, "is_interior (last)"},
      {"list_splice ahead of its own first, of a run from a tail",
       [](lists &l) { list_splice(list_end(&l.first), list_end(&l.first), &l.c); },
       "is_interior (first)"},
      {"list_pop_front (NULL)", [](lists &) { list_pop_front(nullptr); }, null_list},
      {"list_pop_back (NULL)", [](lists &) { list_pop_back(nullptr); }, null_list},
      {"list_front (NULL)", [](lists &) { list_front(nullptr); }, null_list},
      {"list_back (NULL)", [](lists &) { list_back(nullptr); }, null_list},
      {"list_sort (NULL, NULL)", [](lists &) { list_sort(nullptr, nullptr, nullptr); }, null_list},
      {"list_insert_ordered (NULL, elem, NULL)",
       [](lists &l) { list_insert_ordered(nullptr, &l.loose, nullptr, nullptr); }, null_list},
      {"list_insert_ordered (NULL, NULL, less)",
       [](lists &) { list_insert_ordered(nullptr, nullptr, never_less, nullptr); }, null_list},
      {"list_insert_ordered (list, NULL, NULL)",
       [](lists &l) { list_insert_ordered(&l.first, nullptr, nullptr, nullptr); }, "elem != NULL"},
      {"list_unique (NULL, dup_list, NULL)",
       [](lists &l) { list_unique(nullptr, &l.second, nullptr, nullptr); }, null_list},
      {"list_max (NULL, NULL)", [](lists &) { list_max(nullptr, nullptr, nullptr); }, null_list},
      {"list_min (NULL, NULL)", [](lists &) { list_min(nullptr, nullptr, nullptr); }, null_list},
  };
  for (const two_bad_arguments &c : cases) {
    SCOPED_TRACE(c.call);
    lists l;
    expect_assertion([&] { c.operation(l); }, c.first_condition);
  }
}

} // namespace
