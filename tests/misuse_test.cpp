// Misuse of the layer, each in a child process, ending it with the library's message, and the C
// interface's refusals that the layer's misuse leads to.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"
#include "support/keyed_items.hpp"
#include "support/layer_lists.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using items = sentlist::list_of<&item::elem>;

// ---- Misuse that only corrupts in the peers ends the process here ----

TEST(link, misuse_ends_the_process_with_the_librarys_message) {
  struct misuse {
    const char *what;
    // Gets a shelf for making further records and lists, and the list "1 1 2" to misuse.
    void (*act)(entry_shelf &, entries &);
    const char *condition;
  };
  // Most of the rows turn on whether a record is linked at all: the checks look at the record, not
  // at which list holds it, so one from another list is refused just like one from the same list.
  const misuse cases[] = {
      {"pushing a record that is in the list",
       [](entry_shelf &, entries &l) { l.push_back(l.back()); }, "!is_linked (elem)"},
      {"pushing a record that is in another list",
       [](entry_shelf &made, entries &l) { made.make("").push_front(l.front()); },
       "!is_linked (elem)"},
      {"inserting a linked record", [](entry_shelf &, entries &l) { l.insert(l.end(), l.front()); },
       "!is_linked (elem)"},
      // A list never initialised has a null tail.prev: the push checks the tail after the record.
      {"pushing onto a list never initialised",
       [](entry_shelf &made, entries &) {
         ::list never{};
         entry_view(never).push_back(made.add("7"));
       },
       "is_interior (before) || is_tail (before)"},
      {"pushing a linked record onto a list never initialised",
       [](entry_shelf &, entries &l) {
         ::list never{};
         // Both the record and the list are wrong here, and the expected condition shows that the
         // record is checked first.
         entry_view(never).push_back(l.front());
       },
       "!is_linked (elem)"},
      {"inserting a linked record in order",
       [](entry_shelf &, entries &l) { l.insert_ordered(l.front(), std::less<entry>()); },
       "!is_linked (elem)"},
      {"erasing an unlinked record",
       [](entry_shelf &made, entries &l) { l.erase(l.iterator_to(made.add("9"))); },
       "is_linked (elem)"},
      {"erasing a record twice",
       [](entry_shelf &, entries &l) {
         // The iterator still refers to the record after the first erase, but the record now
         // counts as unlinked, so the second erase stops there.
         auto first = l.begin();
         l.erase(first);
         l.erase(first);
       },
       "is_linked (elem)"},
      {"destroying a linked record",
       [](entry_shelf &, entries &l) {
         // The record is local to this lambda and the list is not, so it is destroyed while the
         // list still links to it; the check is met at the end of the scope.
         entry doomed{};
         l.push_back(doomed);
       },
       "!is_linked (elem)"},
      {"unique into the list itself",
       [](entry_shelf &, entries &l) { l.unique_by_less(std::less<entry>(), l); },
       "dup_list != list"},
      {"splicing a list into itself", [](entry_shelf &, entries &l) { l.splice(l.begin(), l); },
       "other != list"},
      {"splicing a list ahead of its own first record",
       [](entry_shelf &made, entries &l) {
         // The two lists differ, so the check against splicing a list into itself passes, and it
         // is the position, inside the list being emptied, that fails.
         entries &other = made.make("5 6");
         l.splice(other.begin(), other);
       },
       "list_empty (other) || before != list_begin (other)"},
      {"splicing a list ahead of its own first record, through a view",
       [](entry_shelf &, entries &l) {
         entry_view seen(l.c_list());
         entry_shelf others;
         entry_view other(others.make("5 6").c_list());
         seen.splice(other.begin(), other);
       },
       "list_empty (other) || before != list_begin (other)"},
      {"inserting a range that holds a linked record",
       [](entry_shelf &made, entries &l) {
         // The first record is unlinked and acceptable; the fault is in the second, so the check
         // has to reach past the start of the range.
         std::vector<std::reference_wrapper<entry>> range = {made.add("7"), l.back()};
         l.insert(l.begin(), range.begin(), range.end());
       },
       "!is_linked (elem)"},
      {"assigning a range that holds a record of another list",
       [](entry_shelf &made, entries &l) {
         std::vector<std::reference_wrapper<entry>> range = {made.make("8").front()};
         l.assign(range.begin(), range.end());
       },
       "!is_linked (elem)"},
      {"the list of an iterator that is not an end",
       [](entry_shelf &, entries &l) { entries::container_from_end_iterator(l.begin()).clear(); },
       "is_tail (end)"},
  };
  for (const misuse &c : cases) {
    SCOPED_TRACE(c.what);
    expect_assertion(
        [&c] {
          // Made inside the child, so each row starts from a fresh "1 1 2" whatever the row before
          // it did.
          entry_shelf made;
          entries &l = made.make("1 1 2");
          c.act(made, l);
          // Reached only if the misuse was let through; the output then shows what became of the
          // list in place of the message.
          std::printf("went on: %s", contents(l).c_str());
        },
        c.condition);
  }
}

// ---- What the README promises ----

// A failed check in GoogleTest: the process ends with status 255, the message on standard
// output, which a death test does not read.
TEST(readme, a_failed_check_is_expected_with_exited_with_code_255) {
  // The block runs in a process of its own, so the pop from an empty list ends that process and
  // not the test program; its exit code is what gets compared.
  EXPECT_EXIT(
      {
        entries l;
        l.pop_front();
      },
      testing::ExitedWithCode(255), "");
}

} // namespace
