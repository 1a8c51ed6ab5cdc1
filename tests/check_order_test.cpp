// The order in which each operation tests its conditions: every call here breaks two of them at
// once (or three), and the message must name the one tested first, with nothing changed. A call
// that breaks only one condition cannot tell a swapped pair of checks from the right one; those
// stay with each operation's own tests.
#include "list/list.hpp"
#include "support/expect_assertion.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include <sys/mman.h>

namespace {

// Two lists, A B and C D, and an element in neither.
struct lists {
  list first;
  list second;
  list_elem a, b, c, d, loose;

  // Built again from nothing: every link as it is before each call.
  void fill() {
    std::memset(static_cast<void *>(this), 0, sizeof *this);
    list_init(&first);
    list_init(&second);
    list_push_back(&first, &a);
    list_push_back(&first, &b);
    list_push_back(&second, &c);
    list_push_back(&second, &d);
  }

  std::vector<list_elem *> links() const {
    std::vector<list_elem *> all;
    for (const list *l : {&first, &second}) {
      all.insert(all.end(), {l->head.prev, l->head.next, l->tail.prev, l->tail.next});
    }
    for (const list_elem *e : {&a, &b, &c, &d, &loose}) {
      all.insert(all.end(), {e->prev, e->next});
    }
    return all;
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
      // A null list is the first condition broken; it is also not one with elements.
      {"list_pop_front (NULL)", [](lists &) { list_pop_front(nullptr); }, null_list},
      {"list_pop_back (NULL)", [](lists &) { list_pop_back(nullptr); }, null_list},
      {"list_front (NULL)", [](lists &) { list_front(nullptr); }, null_list},
      {"list_back (NULL)", [](lists &) { list_back(nullptr); }, null_list},
      {"list_sort (NULL, NULL)", [](lists &) { list_sort(nullptr, nullptr, nullptr); }, null_list},
      {"list_sort_fast (NULL, NULL)", [](lists &) { list_sort_fast(nullptr, nullptr, nullptr); },
       null_list},
      {"list_insert_ordered (NULL, elem, NULL)",
       [](lists &l) { list_insert_ordered(nullptr, &l.loose, nullptr, nullptr); }, null_list},
      {"list_insert_ordered (NULL, NULL, less)",
       [](lists &) { list_insert_ordered(nullptr, nullptr, never_less, nullptr); }, null_list},
      {"list_insert_ordered (list, NULL, NULL)",
       [](lists &l) { list_insert_ordered(&l.first, nullptr, nullptr, nullptr); }, "elem != NULL"},
      {"list_insert_ordered (NULL, NULL, NULL)",
       [](lists &) { list_insert_ordered(nullptr, nullptr, nullptr, nullptr); }, null_list},
      {"list_unique (NULL, dup_list, NULL)",
       [](lists &l) { list_unique(nullptr, &l.second, nullptr, nullptr); }, null_list},
      // A null dup_list is the null list too.
      {"list_unique (NULL, NULL, less)",
       [](lists &) { list_unique(nullptr, nullptr, never_less, nullptr); }, null_list},
      {"list_unique (list, list, NULL)",
       [](lists &l) { list_unique(&l.first, &l.first, nullptr, nullptr); }, "less != NULL"},
      {"list_max (NULL, NULL)", [](lists &) { list_max(nullptr, nullptr, nullptr); }, null_list},
      {"list_min (NULL, NULL)", [](lists &) { list_min(nullptr, nullptr, nullptr); }, null_list},
  };
  // Shared with the child each call runs in, so that what the call changed before its check
  // ended the process is seen here.
  void *memory =
      mmap(nullptr, sizeof(lists), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto &shared = *static_cast<lists *>(memory);
  for (const two_bad_arguments &c : cases) {
    SCOPED_TRACE(c.call);
    shared.fill();
    const std::vector<list_elem *> before = shared.links();
    EXPECT_EQ(run_in_child([&] { c.operation(shared); }), failed_with(c.first_condition));
    EXPECT_EQ(shared.links(), before) << "the call changed the lists";
  }
  munmap(memory, sizeof(lists));
}

} // namespace
