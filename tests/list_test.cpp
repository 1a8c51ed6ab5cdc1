// The list core: traversal, insertion, removal and whole-list operations, and their checks.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"
#include "support/list_links.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// The link is not the first member, so getting from an element back to its node takes a real
// offset and not just a cast.
struct node {
  char name;
  list_elem elem;
};

// Two lists and their nodes, in memory shared with child processes: a test of a failing check
// can see that the call changed nothing before the process ended.
struct arena {
  // The sentinels are members of the list itself, so the lists must be in the shared memory along
  // with the nodes: a push or removal at either end writes to both.
  list lists[2];
  node nodes[8]; // named 'A' to 'H'
};

// The name is turned into an index without a check, so it must be from 'A' to 'H': 'C' gives
// nodes[2].
list_elem *elem_of(arena &shared, char name) {
  return &shared.nodes[name - 'A'].elem;
}

// The element must be the link of a node. A sentinel lies in a list and has no name around it, so
// walks have to stop before calling this.
char name_of(const list_elem *elem) {
  return sentlist::record_of<&node::elem>(elem)->name;
}

// Lists are written as their nodes' names, the two lists split by '|': "ABC|DE".
void fill(arena &shared, const std::string &contents) {
  // list_init writes to the sentinels alone, so without this a node left out of the new contents
  // would keep the links of an earlier case.
  std::memset(static_cast<void *>(&shared), 0, sizeof shared); // every link null again
  for (int i = 0; i < 8; ++i) {
    shared.nodes[i].name = static_cast<char>('A' + i);
  }
  // Has to follow the memset, which wiped the sentinels' links, and come before the first push,
  // which needs a sound tail.
  list_init(&shared.lists[0]);
  list_init(&shared.lists[1]);
  list *target = &shared.lists[0];
  for (char name : contents) {
    // The bar itself makes no element. "AB|C" pushes A and B onto the first list, then C onto the
    // second; without a bar the second list stays empty.
    if (name == '|') {
      target = &shared.lists[1];
    } else {
      list_push_back(target, elem_of(shared, name));
    }
  }
}

// The names in l, after checking every link of it; a broken link is written where it was found.
std::string contents(list *l) {
  walked_links walked = walk_links(*l, 16);
  std::string names;
  for (const list_elem *e : walked.elements) {
    names += name_of(e);
  }
  // A fault is added to the names in angle brackets, so the comparison with the expected text
  // fails and its message shows how far the walk came.
  return walked.broken.empty() ? names : names + "<" + walked.broken + ">";
}

// Writes the same notation that fill reads, but the bar is there even when a list is empty: a lone
// "ABC" comes back as "ABC|", which is why the expected texts for both lists carry it.
std::string contents(arena &shared) {
  return contents(&shared.lists[0]) + "|" + contents(&shared.lists[1]);
}

class list_test : public ::testing::Test {
protected:
  void SetUp() override {
    // MAP_SHARED lets the parent see what a child writes. With a private mapping the child would
    // change its own copy, and the comparison of links after a failed check would pass whatever
    // the call had done.
    void *memory =
        mmap(nullptr, sizeof(arena), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure as MAP_FAILED and not as null. A fatal failure in SetUp also keeps the
    // test body from running on memory that isn't there.
    ASSERT_NE(memory, MAP_FAILED);
    shared = static_cast<arena *>(memory);
    // Leaves two initialised, empty lists, so a test may push onto them without calling fill
    // first.
    fill(*shared, "");
  }
  void TearDown() override {
    munmap(shared, sizeof(arena));
  }

  list *first() {
    return &shared->lists[0];
  }
  list *second() {
    return &shared->lists[1];
  }
  list_elem *elem(char name) {
    return elem_of(*shared, name);
  }

  arena *shared = nullptr;
};

// ---- Traversal ----

TEST_F(list_test, fresh_list_has_only_its_sentinels) {
  list *l = first();
  EXPECT_EQ(list_begin(l), list_end(l));
  EXPECT_EQ(list_rbegin(l), list_rend(l));
  // In an empty list the two sentinels link straight to each other, which is why begin is already
  // the tail and rbegin already the head.
  EXPECT_EQ(list_next(list_head(l)), list_tail(l));
  EXPECT_EQ(list_prev(list_tail(l)), list_head(l));
  EXPECT_EQ(list_head(l), list_rend(l));
  EXPECT_EQ(list_tail(l), list_end(l));
  EXPECT_EQ(list_head(l), &l->head);
  EXPECT_EQ(list_tail(l), &l->tail);
  EXPECT_TRUE(list_empty(l));
  EXPECT_EQ(list_size(l), 0U);
}

TEST_F(list_test, iterates_both_ways) {
  fill(*shared, "AB");
  std::string forward;
  // The comparison comes before each step, so list_next is not called on the tail, where its check
  // would end the process.
  for (list_elem *e = list_begin(first()); e != list_end(first()); e = list_next(e)) {
    forward += name_of(e);
  }
  std::string backward;
  // The backward walk also steps from the element it stands on, but with list_prev, and its end is
  // the head and not the tail.
  for (list_elem *e = list_rbegin(first()); e != list_rend(first()); e = list_prev(e)) {
    backward += name_of(e);
  }
  EXPECT_EQ(forward, "AB");
  EXPECT_EQ(backward, "BA");
  EXPECT_EQ(list_next(list_head(first())), elem('A'));
  EXPECT_EQ(list_next(elem('B')), list_end(first()));
  // Stepping back from the first element is allowed and gives the head; it is stepping back from
  // the head that fails.
  EXPECT_EQ(list_prev(elem('A')), list_rend(first()));
}

TEST_F(list_test, init_forgets_elements_and_leaves_their_links) {
  fill(*shared, "AB");
  // Only the sentinels are written and the old elements are not visited, so A and B still point at
  // each other although the list is empty.
  list_init(first());
  EXPECT_EQ(contents(first()), "");
  EXPECT_EQ(elem('A')->next, elem('B'));
  EXPECT_EQ(elem('B')->prev, elem('A'));
}

// ---- Insertion and removal ----

TEST_F(list_test, pushes_at_either_end) {
  for (char name : std::string("ABC")) {
    list_push_back(first(), elem(name));
  }
  // Each push goes ahead of the one before it, so D, E, F end up as "FED".
  for (char name : std::string("DEF")) {
    list_push_front(second(), elem(name));
  }
  EXPECT_EQ(contents(*shared), "ABC|FED");
}

TEST_F(list_test, insert_links_ahead_of_an_interior_element_or_the_tail) {
  fill(*shared, "AC");
  // Three positions in turn: B ahead of C gives "ABC", D ahead of the tail gives "ABCD", and E
  // ahead of the first element gives "EABCD". No list is passed, since the neighbours' links are
  // enough.
  list_insert(elem('C'), elem('B'));
  list_insert(list_end(first()), elem('D'));
  list_insert(elem('A'), elem('E'));
  EXPECT_EQ(contents(first()), "EABCD");
}

TEST_F(list_test, remove_returns_the_successor_and_keeps_the_removed_links) {
  fill(*shared, "ABC");
  EXPECT_EQ(list_remove(elem('B')), elem('C'));
  EXPECT_EQ(contents(first()), "AC");
  // The removed element still points at its former neighbours although they no longer point at it,
  // so non-null links do not prove that an element is in a list.
  EXPECT_EQ(elem('B')->prev, elem('A'));
  EXPECT_EQ(elem('B')->next, elem('C'));
  // The last element's successor is the tail, so a loop that removes as it goes can carry on from
  // the returned value until it equals list_end. A, by then the only element, gives the tail too.
  EXPECT_EQ(list_remove(elem('C')), list_end(first()));
  EXPECT_EQ(list_remove(elem('A')), list_end(first()));
  EXPECT_TRUE(list_empty(first()));
}

TEST_F(list_test, front_back_and_pops) {
  fill(*shared, "ABC");
  EXPECT_EQ(list_front(first()), elem('A'));
  EXPECT_EQ(list_back(first()), elem('C'));
  EXPECT_EQ(list_pop_back(first()), elem('C'));
  EXPECT_EQ(contents(first()), "AB");
  EXPECT_EQ(list_pop_front(first()), elem('A'));
  EXPECT_EQ(contents(first()), "B");
  // B is both first and last here, so this pop has to join the two sentinels again.
  EXPECT_EQ(list_pop_front(first()), elem('B'));
  EXPECT_TRUE(list_empty(first()));
}

TEST_F(list_test, size_counts_the_elements) {
  EXPECT_EQ(list_size(first()), 0U);
  list_push_back(first(), elem('A'));
  list_push_front(first(), elem('B'));
  // The pushes made "BA", so the pop at the back takes A and leaves B: two in, one out, size 1.
  list_pop_back(first());
  EXPECT_EQ(list_size(first()), 1U);
  fill(*shared, "ABCDEFGH");
  EXPECT_EQ(list_size(first()), 8U);
  EXPECT_FALSE(list_empty(first()));
}

// ---- Splicing ----

struct splice_case {
  const char *what;
  const char *before; // the lists
  char at;            // the element to splice ahead of; '1' and '2' name the lists' tails
  // The run is half-open: from 'A' to 'C' moves A and B, and C stays where it is. Equal ends mean
  // an empty run.
  char from, to;      // the run [from, to); '1' and '2' name tails, 'h' and 'i' heads
  const char *after;  // the lists afterwards
};

// Sentinels have no name, so digits and lower-case letters stand for them, which cannot clash with
// the nodes' 'A' to 'H'. Any other character goes to elem_of unchecked.
list_elem *place(arena &shared, char which) {
  switch (which) {
  case '1':
    return list_end(&shared.lists[0]);
  case '2':
    return list_end(&shared.lists[1]);
  case 'h':
    return list_head(&shared.lists[0]);
  case 'i':
    return list_head(&shared.lists[1]);
  default:
    return elem_of(shared, which);
  }
}

TEST_F(list_test, splice_moves_runs_within_and_between_lists) {
  // In the "ABCDE" row, A and B leave the front and go in ahead of E: "CD", then "AB", then "E".
  // Rows where the target is the run's own first element or its bound must change nothing, since
  // relinking a run next to itself could easily tie it into a loop. An empty run returns before
  // its ends are checked, so even a head is accepted there.
  const splice_case cases[] = {
      {"one element within a list", "ABCD|", 'A', 'C', 'D', "CABD|"},
      {"a run to the end of its list", "ABCD|", '1', 'A', 'C', "CDAB|"},
      {"a run ahead of the element that bounds it", "ABCD|", 'C', 'A', 'C', "ABCD|"},
      {"a run ahead of its own first element", "ABCD|", 'B', 'B', 'D', "ABCD|"},
      {"a whole list ahead of its own first element", "ABC|", 'A', 'A', '1', "ABC|"},
      {"a run forward within a list", "ABCDE|", 'E', 'A', 'C', "CDABE|"},
      {"a whole list to the end of another", "ABC|DE", '2', 'A', '1', "|DEABC"},
      {"a run into the middle of another list", "ABC|DE", 'E', 'B', '1', "A|DBCE"},
      {"a run into an empty list", "ABC|", '2', 'B', 'C', "AC|B"},
      {"an empty run, bounded by an element", "ABC|DE", 'D', 'B', 'B', "ABC|DE"},
      {"an empty run of sentinels is not checked", "ABC|DE", 'D', 'h', 'h', "ABC|DE"},
      {"an empty run at a tail is not checked", "ABC|DE", '2', '1', '1', "ABC|DE"},
  };
  for (const splice_case &c : cases) {
    SCOPED_TRACE(c.what);
    fill(*shared, c.before);
    // The places are looked up after fill, and the elements keep their addresses through the
    // splice; only links change, nothing is copied.
    list_splice(place(*shared, c.at), place(*shared, c.from), place(*shared, c.to));
    EXPECT_EQ(contents(*shared), c.after);
  }
}

// ---- Reversal ----

TEST_F(list_test, reverse_turns_the_order_round) {
  // The lengths cover no element, one, and both even and odd counts, where the middle is a pair or
  // a single element.
  const std::pair<const char *, const char *> cases[] = {
      {"", ""}, {"A", "A"}, {"AB", "BA"}, {"ABC", "CBA"}, {"ABCDEFGH", "HGFEDCBA"}};
  for (const auto &[before, after] : cases) {
    SCOPED_TRACE(before);
    fill(*shared, before);
    list_reverse(first());
    EXPECT_EQ(contents(first()), after);
  }
  // Asks for both ends through the sentinels: after the reversal the head must lead to C and the
  // tail back to A.
  fill(*shared, "ABC");
  list_reverse(first());
  EXPECT_EQ(list_rbegin(first()), elem('A'));
  EXPECT_EQ(list_begin(first()), elem('C'));
}

// ---- Failed checks ----

// Every link of the arena: its two lists' sentinels and its nodes.
std::vector<list_elem *> links(const arena &shared) {
  // The pointers are copied out, so a vector taken before a call keeps the old values whatever
  // happens to the arena. Nodes in no list are included, so a write to an element that was about
  // to be inserted is noticed too.
  std::vector<list_elem *> all;
  for (const list &l : shared.lists) {
    all.insert(all.end(), {l.head.prev, l.head.next, l.tail.prev, l.tail.next});
  }
  for (const node &n : shared.nodes) {
    all.insert(all.end(), {n.elem.prev, n.elem.next});
  }
  return all;
}

struct failed_check {
  const char *call;
  // Given to fill before the operation, so the operation can rely on these elements being linked
  // and the others having null links.
  const char *lists;
  std::function<void(arena &)> operation;
  // The condition as the library prints it; it tells which check stopped the call, not just that
  // one did.
  const char *condition;
};

// Null links are those of an element that was never in a list. Stepping from it fails in both
// directions, where a head allows list_next and a tail allows list_prev.
list_elem unlinked = {nullptr, nullptr};

TEST_F(list_test, every_check_ends_the_process_before_anything_changes) {
  // A splice ahead of a head fails even for an empty run, so the target is checked before the run
  // is found to be empty. In "a run ending at a head" the bound C is first in the second list, so
  // the element before it, taken as the run's last, is that list's head. A null bound or a head as
  // bound fails earlier, with the condition of list_prev, as there is nothing before it to take.
  const failed_check cases[] = {
      {"list_init (NULL)", "", [](arena &) { list_init(nullptr); }, null_list},
      {"list_begin (NULL)", "", [](arena &) { list_begin(nullptr); }, null_list},
      {"list_end (NULL)", "", [](arena &) { list_end(nullptr); }, null_list},
      {"list_rbegin (NULL)", "", [](arena &) { list_rbegin(nullptr); }, null_list},
      {"list_rend (NULL)", "", [](arena &) { list_rend(nullptr); }, null_list},
      {"list_head (NULL)", "", [](arena &) { list_head(nullptr); }, null_list},
      {"list_tail (NULL)", "", [](arena &) { list_tail(nullptr); }, null_list},
      {"list_next (NULL)", "", [](arena &) { list_next(nullptr); }, next_check},
      {"list_next (tail)", "A", [](arena &s) { list_next(list_end(&s.lists[0])); }, next_check},
      {"list_next (unlinked)", "", [](arena &) { list_next(&unlinked); }, next_check},
      {"list_prev (head)", "A", [](arena &s) { list_prev(list_head(&s.lists[0])); }, prev_check},
      {"list_prev (NULL)", "", [](arena &) { list_prev(nullptr); }, prev_check},
      {"list_prev (unlinked)", "", [](arena &) { list_prev(&unlinked); }, prev_check},
      {"list_insert ahead of a head", "A|B",
       [](arena &s) { list_insert(list_head(&s.lists[0]), elem_of(s, 'C')); }, before_check},
      {"list_insert ahead of NULL", "A", [](arena &s) { list_insert(nullptr, elem_of(s, 'C')); },
       before_check},
      {"list_insert of NULL", "A", [](arena &s) { list_insert(elem_of(s, 'A'), nullptr); },
       "elem != NULL"},
      {"list_splice ahead of a head", "AB|C",
       [](arena &s) { list_splice(list_head(&s.lists[1]), elem_of(s, 'A'), elem_of(s, 'B')); },
       before_check},
      {"list_splice of an empty run ahead of a head", "AB|C",
       [](arena &s) { list_splice(list_head(&s.lists[1]), elem_of(s, 'A'), elem_of(s, 'A')); },
       before_check},
      {"list_splice of a run from a head", "AB|C",
       [](arena &s) {
         // The run's last element is B, which is fine; only its first, a head, is not an interior
         // element, so that is the condition reported.
         list_splice(list_end(&s.lists[1]), list_head(&s.lists[0]), list_end(&s.lists[0]));
       },
       "is_interior (first)"},
      {"list_splice of a run ending at a head", "AB|CD",
       [](arena &s) { list_splice(list_end(&s.lists[1]), elem_of(s, 'A'), elem_of(s, 'C')); },
       "is_interior (last)"},
      {"list_splice bounded by NULL", "AB|C",
       [](arena &s) { list_splice(list_end(&s.lists[1]), elem_of(s, 'A'), nullptr); }, prev_check},
      {"list_splice bounded by a head", "AB|C",
       [](arena &s) {
         // The bound is a head, which has no predecessor, so the run's last element cannot be
         // found.
         list_splice(list_end(&s.lists[1]), elem_of(s, 'A'), list_head(&s.lists[0]));
       },
       prev_check},
      {"list_push_front (NULL)", "", [](arena &s) { list_push_front(nullptr, elem_of(s, 'A')); },
       null_list},
      {"list_push_back (NULL)", "", [](arena &s) { list_push_back(nullptr, elem_of(s, 'A')); },
       null_list},
      {"list_push_front of NULL", "A", [](arena &s) { list_push_front(&s.lists[0], nullptr); },
       "elem != NULL"},
      {"list_push_back of NULL", "A", [](arena &s) { list_push_back(&s.lists[0], nullptr); },
       "elem != NULL"},
      {"list_remove (head)", "A", [](arena &s) { list_remove(list_head(&s.lists[0])); },
       "is_interior (elem)"},
      {"list_remove (tail)", "A", [](arena &s) { list_remove(list_end(&s.lists[0])); },
       "is_interior (elem)"},
      {"list_remove (NULL)", "A", [](arena &) { list_remove(nullptr); }, "is_interior (elem)"},
      {"list_pop_front (empty)", "|A", [](arena &s) { list_pop_front(&s.lists[0]); }, not_empty},
      {"list_pop_back (empty)", "|A", [](arena &s) { list_pop_back(&s.lists[0]); }, not_empty},
      {"list_front (empty)", "|A", [](arena &s) { list_front(&s.lists[0]); }, not_empty},
      {"list_back (empty)", "|A", [](arena &s) { list_back(&s.lists[0]); }, not_empty},
      {"list_size (NULL)", "", [](arena &) { list_size(nullptr); }, null_list},
      {"list_empty (NULL)", "", [](arena &) { list_empty(nullptr); }, null_list},
      {"list_reverse (NULL)", "", [](arena &) { list_reverse(nullptr); }, null_list},
  };
  for (const failed_check &c : cases) {
    SCOPED_TRACE(c.call);
    fill(*shared, c.lists);
    arena &s = *shared;
    // Must be taken after fill and before the child runs, as the child works on the same memory
    // and not on a copy.
    const std::vector<list_elem *> before = links(s);
    EXPECT_EQ(run_in_child([&] { c.operation(s); }), failed_with(c.condition));
    // The failed check must also leave every link as it was.
    EXPECT_EQ(links(s), before) << "the call changed the lists";
  }
}

TEST_F(list_test, assertion_message_follows_earlier_output) {
  finished child = run_in_child([] {
    // With no newline, this text may still be in stdio's buffer when the check fails, so the check
    // has to flush it before writing its own message.
    std::printf("written before ");
    list_begin(nullptr);
  });
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "written before assertion `list != NULL' failed.");
}

TEST_F(list_test, assertion_flushes_a_program_own_buffer_first) {
  finished child = run_in_child([] {
    // The hook is set in the child, so it is gone when the child ends and cannot affect other
    // tests. It writes through stdio itself, so what it leaves in that buffer must still go out
    // ahead of the message.
    list_set_assertion_flush([] { std::fputs("[own buffer] ", stdout); });
    std::printf("stdio ");
    // A null list gives the null condition and not the one for an empty list, so null is checked
    // first.
    list_front(nullptr);
  });
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "stdio [own buffer] assertion `list != NULL' failed.");
}

// A message nobody can read still ends the process at once with its status: within a deadline
// that a check writing for ever would miss (128 + SIGALRM then).
TEST_F(list_test, a_check_whose_message_cannot_be_written_still_ends_with_255) {
  struct unwritable {
    const char *name;
    void (*make)();
  };
  const unwritable cases[] = {
      {"standard output closed", [] { close(STDOUT_FILENO); }},
      {"its reader gone",
       [] {
         // Without this, writing to a pipe that has no reader would end the child by signal;
         // ignored, the write returns an error that the check has to cope with.
         std::signal(SIGPIPE, SIG_IGN);
         int ends[2];
         ASSERT_EQ(pipe(ends), 0);
         // Standard output becomes a second descriptor for the write end before the original is
         // closed. With the read end closed too, nobody is left to read the message.
         dup2(ends[1], STDOUT_FILENO);
         close(ends[0]);
         close(ends[1]);
       }},
  };
  for (const unwritable &c : cases) {
    SCOPED_TRACE(c.name);
    finished child = run_in_child([&c] {
      // Set before the output is broken, so the deadline covers the whole of the failing check.
      // Its default action ends the process, which gives a status other than 255.
      alarm(10);
      c.make();
      list_begin(nullptr);
    });
    EXPECT_EQ(child.status, 255);
    EXPECT_EQ(child.output, "");
  }
}

TEST_F(list_test, assertion_reaches_a_wide_oriented_standard_output) {
  finished child = run_in_child([] {
    // The stream is made afresh, so that it takes the orientation of its first use.
    if (std::freopen("/dev/stdout", "w", stdout) == nullptr || std::fwide(stdout, 1) <= 0) {
      // Ends the child with a status other than 255, so a stream that could not be made wide is
      // not taken for the expected failure.
      std::abort();
    }
    // Once a stream is wide, byte output such as printf is not valid on it, so the message has to
    // get out by another way and still follow this text.
    std::fwprintf(stdout, L"wide ");
    list_front(nullptr);
  });
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "wide assertion `list != NULL' failed.");
}

TEST_F(list_test, a_check_that_fails_in_the_flush_hook_ends_with_the_first_message) {
  finished child = run_in_child([] {
    // The hook runs because list_next failed, and then fails a check of its own by popping from an
    // empty list. The expected output holds only the condition of list_next, so the second failure
    // neither starts the hook again nor replaces the message.
    list_set_assertion_flush([] {
      std::printf("flushed ");
      list empty;
      list_init(&empty);
      list_pop_back(&empty);
    });
    list_next(nullptr);
  });
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "flushed assertion `is_head (elem) || is_interior (elem)' failed.");
}

} // namespace
