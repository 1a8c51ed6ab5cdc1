// The C++ layer: typed records, checked iterators, ranges, callables as predicates, and the
// records that cannot be copied.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"
#include "support/keyed_items.hpp"
#include "support/list_links.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if __cplusplus >= 202002L
#include <concepts>
#include <ranges>
#endif

namespace {

using items = sentlist::list_of<&item::elem>;
using item_view = sentlist::view<&item::elem>;

// ---- What the types promise ----

static_assert(std::is_same_v<
              decltype(sentlist::record_of<&item::elem>(std::declval<list_elem *>())), item *>);
// The constness of the element pointer carries over to the record, so a C predicate such as c_less
// below, which is given const elements, reads its records as const items and needs no cast.
static_assert(
    std::is_same_v<decltype(sentlist::record_of<&item::elem>(std::declval<const list_elem *>())),
                   const item *>);
// The member pointer alone names the record type. It gives item for this second link just as for
// elem, which is what lets one record be on two lists at once.
static_assert(std::is_same_v<sentlist::record_t<&item::other>, item>);

// The C list: two sentinels and nothing else, made empty by list_init, never copied or moved.
static_assert(std::is_standard_layout_v<list>);
// There is no room for a count beside the sentinels, so a size has to be found by walking the
// elements. The range checks near the end of the const and move sections depend on this.
static_assert(sizeof(list) == 2 * sizeof(list_elem));
static_assert(std::is_trivially_default_constructible_v<list>);
// The first and last elements point back at the sentinels by address. A copy or a move of the
// bytes would leave them pointing at the old list, so the type refuses both.
static_assert(!std::is_copy_constructible_v<list> && !std::is_move_constructible_v<list>);
static_assert(!std::is_copy_assignable_v<list> && !std::is_move_assignable_v<list>);
static_assert(std::is_standard_layout_v<list_elem> && sizeof(list_elem) == 2 * sizeof(void *));
// The test of bare links further down copies elements into a vector as a record of their old
// neighbours. A plain copy of the two pointers is all that needs.
static_assert(std::is_trivially_copyable_v<list_elem>);

using iterator = item_view::iterator;
using const_iterator = item_view::const_iterator;
// Iterators go one step at a time in both directions. The tests therefore use std::next, std::prev
// and std::distance on them, and these take as many steps as the distance.
static_assert(std::is_same_v<std::iterator_traits<iterator>::iterator_category,
                             std::bidirectional_iterator_tag>);
static_assert(std::is_same_v<decltype(*std::declval<const_iterator>()), const item &>);
// The conversion goes one way. An iterator may be passed where a const_iterator is wanted, but the
// way back is closed below, or a const list could be changed through an iterator it handed out.
static_assert(std::is_convertible_v<iterator, const_iterator>);
static_assert(!std::is_convertible_v<const_iterator, iterator>);

#if __cplusplus >= 202002L
static_assert(std::bidirectional_iterator<iterator>);
static_assert(std::bidirectional_iterator<const_iterator>);
static_assert(std::ranges::bidirectional_range<item_view>);
static_assert(std::ranges::bidirectional_range<items>);
// The beginning and the end have the same type, which the classic algorithms need because they
// take a pair of iterators of one type.
static_assert(std::ranges::common_range<item_view>);
#endif

TEST(version, is_the_projects) {
  EXPECT_EQ(SENTLIST_VERSION_MAJOR, EXPECTED_VERSION_MAJOR);
  EXPECT_EQ(SENTLIST_VERSION_MINOR, EXPECTED_VERSION_MINOR);
  EXPECT_EQ(SENTLIST_VERSION_PATCH, EXPECTED_VERSION_PATCH);
}

// The number of elements of a C list, or -1 when a link is wrong (support/list_links.hpp).
long well_linked(const list &l) {
  // Since -1 equals no count, comparing the result with an expected size checks the links and the
  // number of elements together. It is also the check to make before walking a list whose links
  // might form a cycle.
  walked_links walked = walk_links(l);
  return walked.broken.empty() ? static_cast<long>(walked.elements.size()) : -1;
}

// ---- A range of records ----

TEST(view, walks_both_ways_and_works_with_algorithms) {
  // The shelf owns both the records and the lists it makes. A word gives a record its key and,
  // after it, an optional mark that tells it from others of the same key: 1 and 1b are two records
  // with the key 1.
  shelf made;
  items &l = made.make("3 1 4 1b 5");
  EXPECT_EQ(contents(l), "3 1 4 1b 5");
  std::string backward;
  for (auto at = l.rbegin(); at != l.rend(); ++at) {
    backward += written(*at);
  }
  // The words are joined without blanks, so the walk from the last record to the first gives 5,
  // 1b, 4, 1 and 3 as "51b413".
  EXPECT_EQ(backward, "51b413");
  auto four = std::find_if(l.begin(), l.end(), [](const item &i) { return i.key == 4; });
  ASSERT_NE(four, l.end());
  EXPECT_EQ(four->key, 4);
  EXPECT_EQ(std::count_if(l.cbegin(), l.cend(), [](const item &i) { return i.key == 1; }), 2);
  EXPECT_EQ(std::distance(l.begin(), l.end()), 5);
  EXPECT_EQ(l.size(), 5U);
  std::vector<int> keys = {3, 1, 4, 1, 5};
  EXPECT_TRUE(std::equal(l.begin(), l.end(), keys.begin(), keys.end(),
                         [](const item &i, int key) { return i.key == key; }));
  auto by_key = [](const item &a, const item &b) { return a.key < b.key; };
  EXPECT_FALSE(std::is_sorted(l.begin(), l.end(), by_key));
  // Only the keys are compared, so 1 and 1b are equal here. They come out in their old order, 1
  // before 1b, which shows that the sort is stable.
  l.sort(by_key);
  EXPECT_TRUE(std::is_sorted(l.begin(), l.end(), by_key));
  EXPECT_EQ(contents(l), "1 1b 3 4 5");
  // The view of the same C list shows the same records.
  item_view same(l.c_list());
  EXPECT_EQ(contents(same), "1 1b 3 4 5");
  // Comparing addresses and not keys shows that the view reaches the very same records, where a
  // copy with equal keys would pass a comparison of contents.
  EXPECT_EQ(&same.front(), &l.front());
}

TEST(view, changes_at_iterators_and_ends) {
  shelf made;
  items &l = made.make("1 2 3");
  item &nine = made.add("9");
  auto at = l.insert(std::next(l.begin()), nine);
  EXPECT_EQ(&*at, &nine);
  EXPECT_EQ(contents(l), "1 9 2 3");
  // iterator_to goes from a record to its place, so it has to agree with what insert returned for
  // the same record.
  EXPECT_EQ(l.iterator_to(nine), at);
  // Removing while walking: erase hands back the successor.
  for (auto e = l.begin(); e != l.end();) {
    // The next position comes from erase, because a record that has left the list is no place to
    // step on from. From 1 9 2 3, erasing 1 gives 9, erasing 9 gives 2, 2 is even and is stepped
    // over, and erasing 3 gives the end.
    e = e->key % 2 == 1 ? l.erase(e) : std::next(e);
  }
  EXPECT_EQ(contents(l), "2");
  EXPECT_EQ(l.erase(l.begin()), l.end());
  EXPECT_TRUE(l.empty());
  item &a = made.add("5");
  item &b = made.add("6");
  l.push_back(a);
  l.push_front(b);
  EXPECT_EQ(contents(l), "6 5");
  EXPECT_EQ(&l.front(), &b);
  EXPECT_EQ(&l.back(), &a);
  EXPECT_EQ(&l.pop_back(), &a);
  EXPECT_EQ(&l.pop_front(), &b);
  EXPECT_TRUE(l.empty());

  items &from = made.make("7 8 9");
  items &to = made.make("1");
  // This form of splice gets only iterators and is not told which list the run comes from. The
  // source must still end up empty and properly closed, as the check after it shows.
  to.splice(to.end(), from.begin(), from.end());
  EXPECT_EQ(contents(to), "1 7 8 9");
  EXPECT_TRUE(from.empty());
  to.reverse();
  EXPECT_EQ(contents(to), "9 8 7 1");
}

TEST(view, a_record_can_be_in_two_lists_through_two_links) {
  shelf made;
  items &by_elem = made.make("1 2 3");
  // Declared after the shelf, so this list is destroyed first, while the records it links still
  // exist.
  sentlist::list_of<&item::other> by_other;
  for (item &i : by_elem) {
    // Pushing to the front while walking by_elem is fine, since it changes the links in other and
    // not those the loop follows. It also turns the order round, so the two lists show that they
    // are independent.
    by_other.push_front(i);
  }
  EXPECT_EQ(contents(by_elem), "1 2 3");
  EXPECT_EQ(contents(by_other), "3 2 1");
}

// A view of a C list that other code owns changes it through its own members, each of which
// must reach the C list it shows (its links checked both ways), the other list's too.
TEST(view, splices_reverses_and_merges_the_c_lists_it_shows) {
  // The views are passed by value: a view refers to a C list, so a change made through the copy
  // must show in the list itself. The two strings are what both lists hold afterwards, so a record
  // lost or left behind on either side is noticed.
  struct change {
    const char *name;
    void (*apply)(item_view to, item_view from);
    const char *to;
    const char *from;
  };
  const change cases[] = {
      {"splice all of another",
       [](item_view to, item_view from) { to.splice(std::next(to.begin()), from); }, "1 4b 7 9 4",
       ""},
      {"splice a run of another",
       [](item_view to, item_view from) {
         // The run ends before std::prev(from.end()), which is 9. So 4b and 7 move to the end of
         // the other list and 9 stays alone.
         to.splice(to.end(), from, from.begin(), std::prev(from.end()));
       },
       "1 4 4b 7", "9"},
      {"splice a run, its list unnamed",
       [](item_view to, item_view from) {
         // Only iterators are given here. The run starts at 7 and goes to the end, so 7 and 9 move
         // ahead of 1 and the list they came from keeps 4b.
         to.splice(to.begin(), std::next(from.begin()), from.end());
       },
       "7 9 1 4", "4b"},
      {"splice one record of another",
       [](item_view to, item_view from) { to.splice(to.begin(), from, std::next(from.begin())); },
       "7 1 4", "4b 9"},
      {"reverse", [](item_view to, item_view) { to.reverse(); }, "4 1", "4b 7 9"},
      {"merge, stably",
       [](item_view to, item_view from) {
         // 4 and 4b have equal keys. The record of the list merged into comes first, which gives 4
         // and then 4b.
         to.merge(from, [](const item &a, const item &b) { return a.key < b.key; });
       },
       "1 4 4b 7 9", ""},
  };
  for (const change &c : cases) {
    SCOPED_TRACE(c.name);
    item_pool made;
    list *to = made.make("1 4");
    list *from = made.make("4b 7 9");
    c.apply(item_view(*to), item_view(*from));
    EXPECT_EQ(contents(to), c.to);
    EXPECT_EQ(contents(from), c.from);
  }
}

// ---- Misuse still ends the process with the library's message ----

TEST(view, stepping_off_the_ends_is_checked) {
  // The condition is the text of the check that must fail, exactly as the library's message quotes
  // it. Rewording a check in the library therefore means changing the matching string here.
  struct misuse {
    const char *what;
    void (*step)(items &);
    const char *condition;
  };
  // A step forward may start at the head or at a record, a step back at a record or at the tail.
  // The sentinel where a walk ends can thus be reached but not passed, and a default iterator
  // stands at neither kind of place.
  const misuse cases[] = {
      {"past the end", [](items &l) { ++l.end(); }, "is_head (elem) || is_interior (elem)"},
      {"back past the head",
       [](items &l) {
         auto at = l.begin();
         --at; // the head sentinel, where a backward walk ends
         --at;
       },
       "is_interior (elem) || is_tail (elem)"},
      {"reading at the end", [](items &l) { std::printf("%d", l.end()->key); },
       "is_interior (elem)"},
      {"a default iterator", [](items &) { ++items::iterator(); },
       "is_head (elem) || is_interior (elem)"},
      {"erasing the end", [](items &l) { l.erase(l.end()); }, "is_interior (elem)"},
      {"popping an empty list",
       [](items &l) {
         // The list holds the single record 1. The first pop is allowed and empties it, so it is
         // the second that fails the check.
         l.pop_front();
         l.pop_front();
       },
       "!list_empty (list)"},
  };
  for (const misuse &c : cases) {
    SCOPED_TRACE(c.what);
    expect_assertion(
        [&c] {
          shelf made;
          c.step(made.make("1"));
        },
        c.condition);
  }
}

// ---- Callables as predicates ----

// What a predicate was asked, call by call.
using calls = std::vector<std::pair<std::string, std::string>>;

// A C predicate is a plain function and captures nothing, so the log reaches it through the aux
// pointer. The struct only borrows the log, which has to outlive the calls.
struct asked {
  calls *log;
};

// Logs the pair before comparing, with a first and b second. The lambda in the test below does the
// same, so the two logs can be compared entry by entry, argument order included.
bool c_less(const list_elem *a, const list_elem *b, void *aux) {
  const item &x = *sentlist::record_of<&item::elem>(a);
  const item &y = *sentlist::record_of<&item::elem>(b);
  static_cast<asked *>(aux)->log->emplace_back(written(x), written(y));
  return x.key < y.key;
}

TEST(view, a_capturing_lambda_is_asked_exactly_what_the_c_predicate_is) {
  // The seed is fixed and std::mt19937 gives the same sequence everywhere, so a failing round can
  // be repeated. The trace shows the words it was made from.
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string words;
    // The length is drawn once, from 0 to 59, so an empty list is possible too. With only five
    // different keys, longer lists are full of equal records, and the letter after the key tells
    // these apart.
    for (std::size_t n = random() % 60; n > 0; --n) {
      if (!words.empty()) {
        words.push_back(' ');
      }
      words.push_back(static_cast<char>('0' + random() % 5));
      words.push_back(static_cast<char>('a' + random() % 26));
    }
    SCOPED_TRACE(words);
    calls by_c;
    calls by_lambda;
    asked c_aux{&by_c};
    auto lambda = [&by_lambda](const item &x, const item &y) {
      by_lambda.emplace_back(written(x), written(y));
      return x.key < y.key;
    };
    shelf made;
    items &c_list = made.make(words);
    items &cpp_list = made.make(words);

    // The result of the C call is dropped because only the questions it asked are of interest. The
    // result of the C++ call is compared with std::max_element, which also gives the first of
    // several equal largest records, and an empty list has to give null.
    list_max(&c_list.c_list(), c_less, &c_aux);
    EXPECT_EQ(cpp_list.max(lambda),
              cpp_list.empty()
                  ? nullptr
                  : &*std::max_element(cpp_list.begin(), cpp_list.end(),
                                       [](const item &x, const item &y) { return x.key < y.key; }));
    list_min(&c_list.c_list(), c_less, &c_aux);
    cpp_list.min(lambda);
    list_sort_fast(&c_list.c_list(), c_less, &c_aux);
    cpp_list.sort(lambda);
    // Both lists get a record of their own, as one record cannot be on two lists through the same
    // link. The lists have just been sorted, which an ordered insertion relies on.
    item &c_new = made.add("2+");
    item &cpp_new = made.add("2+");
    list_insert_ordered(&c_list.c_list(), &c_new.elem, c_less, &c_aux);
    cpp_list.insert_ordered(cpp_new, lambda);
    items &c_dups = made.make("");
    items &cpp_dups = made.make("");
    list_unique(&c_list.c_list(), &c_dups.c_list(), c_less, &c_aux);
    cpp_list.unique_by_less(lambda, cpp_dups);
    // After the insertion of 2+ the last key is 2 or more. This new record with the key 2 is
    // therefore either a duplicate of the last one or out of order behind it, so the second unique
    // is also asked about a pair that its first run could not meet.
    c_list.push_back(made.add("2="));
    cpp_list.push_back(made.add("2="));
    list_unique(&c_list.c_list(), nullptr, c_less, &c_aux);
    cpp_list.unique_by_less(lambda);

    // Equal logs mean the same pairs in the same order and number over the whole round. A layer
    // that asked one question too many, or swapped its arguments, would fail here even with the
    // right contents.
    EXPECT_EQ(by_lambda, by_c);
    EXPECT_EQ(contents(cpp_list), contents(c_list));
    EXPECT_EQ(contents(cpp_dups), contents(c_dups));
  }
}

TEST(view, min_and_max_of_an_empty_list_are_null) {
  items l;
  // With no records there is nothing to compare, so a call of this predicate is itself a failure.
  auto never = [](const item &, const item &) -> bool {
    ADD_FAILURE() << "less was called";
    return false;
  };
  EXPECT_EQ(l.max(never), nullptr);
  EXPECT_EQ(l.min(never), nullptr);
}

TEST(view, min_and_max_are_the_first_of_equals) {
  shelf made;
  items &l = made.make("2 5a 5b 1a 1b");
  // 5a and 5b are equal here, and so are 1a and 1b. A search that replaced its best record by an
  // equal one would give 5b and 1b instead.
  auto by_key = [](const item &a, const item &b) { return a.key < b.key; };
  EXPECT_EQ(written(*l.max(by_key)), "5a");
  EXPECT_EQ(written(*l.min(by_key)), "1a");
}

// ---- The failure path ----

TEST(failure, reaches_a_wide_oriented_standard_output) {
  finished child = run_in_child([] {
    // The stream is made afresh, so that it takes the orientation of its first use.
    if (std::freopen("/dev/stdout", "w", stdout) == nullptr || std::fwide(stdout, 1) <= 0) {
      // If the stream cannot be made wide, the child dies by abort and does not exit with 255, so
      // a failed preparation is not taken for the failed check that the test expects.
      std::abort();
    }
    // Writing wide text first settles the stream's orientation. C does not allow byte output on a
    // wide stream, so the failure path has to write its message in a way that suits, and it must
    // come after this text.
    std::fwprintf(stdout, L"wide ");
    list_front(nullptr);
  });
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "wide assertion `list != NULL' failed.");
}

TEST(failure, a_hook_that_fails_a_check_ends_with_the_first_message) {
  finished child = run_in_child([] {
    // The hook runs when a check has failed and before the message is out. This one fails a check
    // itself by popping from an empty list, so failure is entered a second time from within the
    // first.
    list_set_assertion_flush([] {
      std::printf("flushed ");
      list empty;
      list_init(&empty);
      list_pop_back(&empty);
    });
    // This is the first failure, and the one the output must name. Had the hook's failure won, the
    // message would speak of the empty list that list_pop_back was given.
    list_next(nullptr);
  });
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "flushed assertion `is_head (elem) || is_interior (elem)' failed.");
}

// ---- Records whose link knows when it is unlinked ----

struct entry {
  int key;
  char tag;
  // A copied entry starts unlinked and an assigned one keeps its own link, so copying carries only
  // the key and the tag. An entry must not be destroyed while it is linked, since that fails a
  // check. So a list has to be emptied, or go first, before its records do.
  sentlist::link link;
};

using entries = sentlist::list_of<&entry::link>;
using entry_view = sentlist::view<&entry::link>;
using entry_shelf = basic_shelf<&entry::link>;

// The ordering looks at the key alone, as does the equality after it. Records such as 1a and 1b
// are equal to the algorithms, and the tag lets a test see in which order they came out or which
// of them was kept.
bool operator<(const entry &a, const entry &b) {
  return a.key < b.key;
}
bool operator==(const entry &a, const entry &b) {
  return a.key == b.key;
}

static_assert(std::is_same_v<sentlist::record_t<&entry::link>, entry>);
// Because a link is a list_elem, its address can be handed to the C functions directly, as the
// test of list_remove further down does.
static_assert(std::is_base_of_v<list_elem, sentlist::link>);
// A link is no larger than the bare element, so whether it is linked has to be told from its two
// pointers and not from a flag beside them.
static_assert(std::is_standard_layout_v<sentlist::link> &&
              sizeof(sentlist::link) == sizeof(list_elem));
static_assert(std::is_copy_constructible_v<entry> && std::is_copy_assignable_v<entry>);

// The records of l, in list order, as their places in the shelf.
std::vector<const entry *> places(const entries &l) {
  // Collects addresses, not values. Two results are equal when the same records stand in the same
  // order, whatever keys they have been given in between.
  std::vector<const entry *> found;
  for (const entry &e : l) {
    found.push_back(&e);
  }
  return found;
}

TEST(link, is_unlinked_when_made_and_copies_leave_links_alone) {
  entry_shelf made;
  entries &l = made.make("1 2");
  entry &one = l.front();
  entry &two = l.back();
  EXPECT_TRUE(one.link.is_linked());
  // The original is in a list at this moment. Had the copy taken over its pointers, it would claim
  // a place that its neighbours know nothing about.
  entry copy = one;
  EXPECT_FALSE(copy.link.is_linked());
  EXPECT_EQ(copy.key, 1);
  entry fresh{};
  EXPECT_FALSE(fresh.link.is_linked());
  one = two; // the value, not the place
  EXPECT_EQ(one.key, 2);
  // Here an unlinked record is assigned to a listed one. The listed one must keep its place, so
  // the list still has two records afterwards. The opposite direction is tried a few lines below,
  // where fresh must stay unlinked.
  one = fresh;
  EXPECT_EQ(well_linked(l.c_list()), 2);
  EXPECT_EQ(places(l), (std::vector<const entry *>{&one, &two}));
  fresh = two;
  EXPECT_FALSE(fresh.link.is_linked());
}

// The standard algorithms move values between records that stay where they are in the list.
TEST(link, the_mutating_algorithms_move_values_and_leave_every_link) {
  // The same algorithm runs on the list and on a vector of the same keys. The vector then gives
  // the expected keys, so no result has to be written out by hand.
  struct algorithm {
    const char *name;
    void (*on_list)(entries &);
    void (*on_vector)(std::vector<int> &);
  };
  const algorithm cases[] = {
    {"iter_swap", [](entries &l) { std::iter_swap(l.begin(), std::next(l.begin())); },
     [](std::vector<int> &v) { std::iter_swap(v.begin(), std::next(v.begin())); }},
    {"swap", [](entries &l) { std::swap(l.front(), l.back()); },
     [](std::vector<int> &v) { std::swap(v.front(), v.back()); }},
    {"remove_if",
     [](entries &l) {
       // std::remove_if removes nothing from a container: it moves the kept values forward and
       // returns the new end, which is dropped here on purpose. From 1 2 3 4 5 the keys become 1 3
       // 5 4 5, and all five records are still listed.
       static_cast<void>(
           std::remove_if(l.begin(), l.end(), [](const entry &e) { return e.key % 2 == 0; }));
     },
     [](std::vector<int> &v) {
       static_cast<void>(std::remove_if(v.begin(), v.end(), [](int key) { return key % 2 == 0; }));
     }},
    {"reverse", [](entries &l) { std::reverse(l.begin(), l.end()); },
     [](std::vector<int> &v) { std::reverse(v.begin(), v.end()); }},
    {"stable_partition",
     [](entries &l) {
       std::stable_partition(l.begin(), l.end(), [](const entry &e) { return e.key % 2 == 0; });
     },
     [](std::vector<int> &v) {
       std::stable_partition(v.begin(), v.end(), [](int key) { return key % 2 == 0; });
     }},
    {"rotate", [](entries &l) { std::rotate(l.begin(), std::next(l.begin(), 2), l.end()); },
     [](std::vector<int> &v) { std::rotate(v.begin(), std::next(v.begin(), 2), v.end()); }},
#if __cplusplus >= 202002L
    {"ranges::reverse", [](entries &l) { std::ranges::reverse(l); },
     [](std::vector<int> &v) { std::ranges::reverse(v); }},
#endif
  };
  for (const algorithm &c : cases) {
    SCOPED_TRACE(c.name);
    entry_shelf made;
    entries &l = made.make("1 2 3 4 5");
    // Taken before the algorithm runs, so that the comparison after it shows the records in
    // unchanged places while the keys have moved among them.
    std::vector<const entry *> before = places(l);
    std::vector<int> expected = {1, 2, 3, 4, 5};
    c.on_list(l);
    c.on_vector(expected);
    EXPECT_EQ(well_linked(l.c_list()), 5);
    EXPECT_EQ(places(l), before);
    std::vector<int> keys;
    for (const entry &e : l) {
      keys.push_back(e.key);
    }
    EXPECT_EQ(keys, expected);
  }
}

// What the layer unlinks it leaves unlinked.
TEST(link, the_layers_removals_leave_records_unlinked) {
  struct removal {
    const char *name;
    void (*remove)(entries &);
    const char *left;
  };
  const removal cases[] = {
      {"erase", [](entries &l) { l.erase(std::next(l.begin())); }, "1 2b 3"},
      {"erase a run", [](entries &l) { l.erase(std::next(l.begin()), std::prev(l.end())); }, "1 3"},
      {"pop_front", [](entries &l) { l.pop_front(); }, "2 2b 3"},
      {"pop_back", [](entries &l) { l.pop_back(); }, "1 2 2b"},
      {"clear", [](entries &l) { l.clear(); }, ""},
      {"remove_if",
       [](entries &l) { EXPECT_EQ(l.remove_if([](const entry &e) { return e.key == 2; }), 2U); },
       "1 3"},
      {"unique", [](entries &l) { l.unique(); }, "1 2 3"},
      {"unique_by_less into no list", [](entries &l) { l.unique_by_less(std::less<entry>()); },
       "1 2 3"},
      {"moved from", [](entries &l) { entries taken(std::move(l)); }, ""},
      {"assigned to",
       [](entries &l) {
         // The list assigned is empty, so the assignment amounts to letting go of the records that
         // l held. They must come out unlinked and not merely be forgotten.
         entries other;
         l = std::move(other);
       },
       ""},
  };
  for (const removal &c : cases) {
    SCOPED_TRACE(c.name);
    entry_shelf made;
    entries &l = made.make("1 2 2b 3");
    c.remove(l);
    EXPECT_EQ(contents(l), c.left);
    std::vector<const entry *> kept = places(l);
    // The shelf knows the removed records as well as the listed ones. Comparing both ways catches
    // a removed record that still says it is linked, and a kept one that says it is not.
    for (const entry &e : made.records()) {
      bool in_list = std::find(kept.begin(), kept.end(), &e) != kept.end();
      EXPECT_EQ(e.link.is_linked(), in_list) << written(e);
    }
  }
}

// A bare list_elem is the caller's to keep: a record the layer unlinks keeps the links that
// list_remove leaves, its old neighbours, and clear leaves every record as it was.
TEST(list_of, leaves_the_bare_list_elem_of_a_record_it_unlinks_as_it_was) {
  struct removal {
    const char *name;
    void (*remove)(items &);
    std::size_t left;
  };
  const removal cases[] = {
      {"erase", [](items &l) { l.erase(std::next(l.begin())); }, 2},
      {"pop_front", [](items &l) { l.pop_front(); }, 2},
      {"pop_back", [](items &l) { l.pop_back(); }, 2},
      {"clear", [](items &l) { l.clear(); }, 0},
  };
  for (const removal &c : cases) {
    SCOPED_TRACE(c.name);
    shelf made;
    items &l = made.make("1 2 3");
    // Copies of the links as they are before the removal. They are compared below for the records
    // that left the list. The ones that stayed may get new neighbours, so they are passed over.
    std::vector<list_elem> links;
    for (const item &i : made.records()) {
      links.push_back(i.elem);
    }
    c.remove(l);
    for (std::size_t at = 0; at < links.size(); ++at) {
      const item &i = made.records()[at];
      // Membership is decided by address, since the question is about this very record. After
      // clear nothing is listed, so the links of all three records are compared.
      if (std::none_of(l.begin(), l.end(), [&i](const item &listed) { return &listed == &i; })) {
        EXPECT_EQ(i.elem.prev, links[at].prev) << written(i);
        EXPECT_EQ(i.elem.next, links[at].next) << written(i);
      }
    }
    EXPECT_EQ(l.size(), c.left);
  }
}

TEST(link, a_list_that_goes_leaves_its_records_unlinked) {
  entry records[3] = {};
  {
    // The inner block ends the list before the records, which were declared outside it. If the
    // list's destructor left them linked, the records' own destructors would later fail their
    // check.
    entries l;
    for (entry &e : records) {
      l.push_back(e);
    }
    EXPECT_TRUE(records[1].link.is_linked());
  }
  for (const entry &e : records) {
    EXPECT_FALSE(e.link.is_linked());
  }
}

// ---- Misuse that only corrupts in the peers ends the process here ----

TEST(link, misuse_ends_the_process_with_the_librarys_message) {
  // The act gets the shelf as well, so that it can make further records or lists that live as long
  // as the one under test.
  struct misuse {
    const char *what;
    void (*act)(entry_shelf &, entries &);
    const char *condition;
  };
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
         // The record is a new and unlinked one, so the check of the record passes and the failure
         // must come from the null pointer that the list's tail holds. The next case gives a
         // linked record to the same kind of list, and there the record is what is reported.
         entry_view(never).push_back(made.add("7"));
       },
       "is_interior (before) || is_tail (before)"},
      {"pushing a linked record onto a list never initialised",
       [](entry_shelf &, entries &l) {
         ::list never{};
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
         auto first = l.begin();
         // The iterator still refers to the record after this, but the record is now unlinked. The
         // second erase can tell that from the link itself and has no need to search the list.
         l.erase(first);
         l.erase(first);
       },
       "is_linked (elem)"},
      {"destroying a linked record",
       [](entry_shelf &, entries &l) {
         // The record lives in the lambda and the list outside it. When the lambda returns, the
         // record is destroyed while still listed, and its link's destructor has to stop the
         // process, or the list would keep pointing at dead memory.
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
         // The place to insert before is the first of the records being moved. Nothing outside the
         // run would be left to attach it to, so the library refuses it when the list is not
         // empty.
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
         // A range of reference wrappers lets the test mix records from different owners without
         // copying them. Copies would be unlinked and the check would have nothing to find.
         std::vector<std::reference_wrapper<entry>> range = {made.add("7"), l.back()};
         l.insert(l.begin(), range.begin(), range.end());
       },
       "!is_linked (elem)"},
      {"assigning a range that holds a record of another list",
       [](entry_shelf &made, entries &l) {
         // The record sits in a second list of the same shelf. Emptying l does not free it, so
         // linking it again has to fail.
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
          entry_shelf made;
          entries &l = made.make("1 1 2");
          c.act(made, l);
          // Reached only if the misuse was not stopped. The output then starts with other text
          // than the expected message, and shows what became of the list.
          std::printf("went on: %s", contents(l).c_str());
        },
        c.condition);
  }
}

// The same order as c_less but without a log. c_less reads its aux pointer and so cannot be used
// where null is passed, as it is here.
bool uncounted_by_key(const list_elem *a, const list_elem *b, void *) {
  return sentlist::record_of<&item::elem>(a)->key < sentlist::record_of<&item::elem>(b)->key;
}

TEST(link, the_c_interface_refuses_unique_into_the_list_itself) {
  expect_assertion(
      [] {
        shelf made;
        items &l = made.make("1 1");
        list_unique(&l.c_list(), &l.c_list(), uncounted_by_key, nullptr);
      },
      "dup_list != list");
}

// ---- const ----

template <typename List, typename = void>
struct can_push_back : std::false_type {};
// Chosen when the call compiles; otherwise std::void_t drops this specialisation and the false one
// above remains. The argument has the list's plain reference type even for a const list, so a
// refusal comes from the list being const and not from the argument.
template <typename List>
struct can_push_back<List, std::void_t<decltype(std::declval<List>().push_back(
                               std::declval<typename std::remove_reference_t<List>::reference>()))>>
    : std::true_type {};

template <typename List, typename = void>
struct can_erase : std::false_type {};
// The iterator is the one the list's own begin gives. A const list is therefore asked with its
// const iterator, which is what a caller holding such a list would have at hand.
template <typename List>
struct can_erase<List,
                 std::void_t<decltype(std::declval<List>().erase(std::declval<List>().begin()))>>
    : std::true_type {};

template <typename List, typename = void>
struct can_sort : std::false_type {};
template <typename List>
struct can_sort<List, std::void_t<decltype(std::declval<List>().sort())>> : std::true_type {};

template <typename List, typename = void>
struct can_clear : std::false_type {};
template <typename List>
struct can_clear<List, std::void_t<decltype(std::declval<List>().clear())>> : std::true_type {};

template <typename List, typename = void>
struct can_pop : std::false_type {};
template <typename List>
struct can_pop<List, std::void_t<decltype(std::declval<List>().pop_front())>> : std::true_type {};

template <typename List, typename = void>
struct can_reverse : std::false_type {};
template <typename List>
struct can_reverse<List, std::void_t<decltype(std::declval<List>().reverse())>> : std::true_type {};

// True as soon as one of the six calls compiles, so its negation says that none of them does.
template <typename List>
constexpr bool mutable_through =
    can_push_back<List>::value || can_erase<List>::value || can_sort<List>::value ||
    can_clear<List>::value || can_pop<List>::value || can_reverse<List>::value;

// Each trait must be true for a list that can be changed. Without this, a trait whose expression
// never compiles would make the refusals below pass for the wrong reason.
static_assert(can_push_back<entries &>::value && can_erase<entries &>::value &&
              can_sort<entries &>::value && can_clear<entries &>::value &&
              can_pop<entries &>::value && can_reverse<entries &>::value);
static_assert(!mutable_through<const entries &>);
static_assert(!mutable_through<const items &>);
// A view's const is std::span's: a const view still changes the list it shows.
static_assert(!mutable_through<const item_view &>);

using entry_iterator = entries::iterator;
using entry_const_iterator = entries::const_iterator;
static_assert(
    std::is_same_v<decltype(std::declval<const entries &>().begin()), entry_const_iterator>);
static_assert(std::is_same_v<decltype(*std::declval<const entries &>().begin()), const entry &>);
static_assert(std::is_same_v<decltype(std::declval<const entries &>().front()), const entry &>);
// The result of max follows the constness of the list: a pointer to a const record here, and to
// one that can be changed in the next check. So a const list gives no way round its constness by
// searching it.
static_assert(std::is_same_v<decltype(std::declval<const entries &>().max(std::less<entry>())),
                             const entry *>);
static_assert(std::is_same_v<decltype(std::declval<entries &>().max(std::less<entry>())), entry *>);
static_assert(std::is_same_v<decltype(std::declval<const entries &>().c_list()), const list &>);
// Here the list can be changed but the record is const, and the record decides: the iterator is a
// const one. The static function below follows the same rule, without a list.
static_assert(
    std::is_same_v<decltype(std::declval<entries &>().iterator_to(std::declval<const entry &>())),
                   entry_const_iterator>);
static_assert(std::is_same_v<decltype(entries::s_iterator_to(std::declval<const entry &>())),
                             entry_const_iterator>);
static_assert(
    std::is_same_v<decltype(entries::s_iterator_to(std::declval<entry &>())), entry_iterator>);
static_assert(
    std::is_same_v<decltype(std::declval<entry_const_iterator>().elem()), const list_elem *>);
static_assert(std::is_same_v<decltype(std::declval<entry_iterator>().elem()), list_elem *>);
#if __cplusplus >= 202002L
static_assert(std::is_same_v<decltype(std::ranges::cbegin(std::declval<const entries &>())),
                             entry_const_iterator>);
static_assert(std::is_same_v<std::ranges::iterator_t<const entries>, entry_const_iterator>);
#endif

TEST(const_list, gives_const_records_at_the_same_places) {
  entry_shelf made;
  entries &l = made.make("3 1 2");
  const entries &seen = l;
  EXPECT_EQ(&seen.front(), &l.front());
  EXPECT_EQ(&*seen.iterator_to(l.back()), &l.back());
  // The largest of 3, 1 and 2 stands first, so the address that max gives through the const
  // reference has to be that of the front.
  EXPECT_EQ(seen.max(std::less<entry>()), &l.front());
  EXPECT_EQ(seen.min(std::less<entry>())->key, 1);
  EXPECT_EQ(contents(seen), "3 1 2");
  EXPECT_EQ(std::distance(seen.rbegin(), seen.rend()), 3);
}

// ---- A list that holds its sentinels ----

static_assert(std::is_standard_layout_v<items> && std::is_standard_layout_v<entries>);
// The list type adds nothing to the C list inside it. The tail sentinel is thus at a fixed
// distance from the start of the list, and that makes it possible to get from an end iterator back
// to its list.
static_assert(sizeof(items) == sizeof(list) && sizeof(entries) == sizeof(list));
// Moves that cannot throw let a std::vector of lists grow without the danger of stopping halfway,
// with some lists moved and others not. The move test below grows such a vector.
static_assert(std::is_nothrow_move_constructible_v<entries> &&
              std::is_nothrow_move_assignable_v<entries> && std::is_nothrow_swappable_v<entries>);
static_assert(!std::is_copy_constructible_v<entries> && !std::is_copy_assignable_v<entries>);
static_assert(!std::is_assignable_v<item_view &, items &>); // a list is not a view to re-point

// A record that holds a list can itself be on a list.
struct department {
  const char *name;
  entries staff;
  sentlist::link in_company;
};
static_assert(std::is_standard_layout_v<department>);

entries numbered(entry_shelf &made, const std::string &written) {
  entries fresh;
  // The records move over from a list on the shelf, which stays behind empty. The shelf still owns
  // them, so it has to outlive the list returned here.
  fresh.splice(fresh.end(), made.make(written));
  return fresh; // a named list, moved out
}

TEST(list_of, moves_in_constant_time_and_leaves_the_source_empty) {
  entry_shelf made;
  entries l = numbered(made, "1 2 3");
  EXPECT_EQ(contents(l), "1 2 3");
  EXPECT_EQ(well_linked(l.c_list()), 3);

  std::vector<entries> many;
  // When the vector grows, its lists move to other addresses. The outer records of each list must
  // then point at the new sentinels, and the check of the links in the next loop would give -1 if
  // they still pointed at the old ones.
  for (int i = 0; i < 20; ++i) { // grows, moving every list each time
    // NOLINTNEXTLINE(performance-inefficient-vector-operation): growing is the point
    many.push_back(numbered(made, std::to_string(i % 10)));
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(contents(many[static_cast<std::size_t>(i)]), std::to_string(i % 10));
    EXPECT_EQ(well_linked(many[static_cast<std::size_t>(i)].c_list()), 1);
  }

  entries taken(std::move(l));
  EXPECT_TRUE(l.empty()); // NOLINT(bugprone-use-after-move): left empty, by design
  EXPECT_EQ(well_linked(l.c_list()), 0);
  EXPECT_EQ(contents(taken), "1 2 3");
  entries &other = made.make("7 8");
  // Kept by address so that the record can be asked after the assignment. It changed lists and
  // must still say that it is linked, while the records taken held before are let go.
  entry &seven = other.front();
  taken = std::move(other);
  EXPECT_EQ(contents(taken), "7 8");
  EXPECT_TRUE(other.empty()); // NOLINT(bugprone-use-after-move)
  EXPECT_TRUE(seven.link.is_linked());

  entries &nine = made.make("9");
  swap(taken, nine);
  EXPECT_EQ(contents(taken), "9");
  EXPECT_EQ(contents(nine), "7 8");
  // By now l is empty, so this swaps a list of one record with an empty one. The side that becomes
  // empty must have its two sentinels joined to each other, not to the record that left.
  taken.swap(l);
  EXPECT_EQ(contents(l), "9");
  EXPECT_TRUE(taken.empty());
  // The three lists hold one, two and no records, three in all.
  EXPECT_EQ(well_linked(l.c_list()) + well_linked(nine.c_list()) + well_linked(taken.c_list()), 3);
}

TEST(list_of, a_record_holding_a_list_is_listed) {
  entry_shelf made;
  // A deque keeps its elements where they are when it grows at the end, which matters once a
  // department is linked into the company. The order of declaration counts as well: the company
  // goes first, then the departments with their staff, and the shelf with the records last.
  std::deque<department> departments;
  sentlist::list_of<&department::in_company> company;
  for (const char *name : {"sales", "research"}) {
    department &d = departments.emplace_back();
    d.name = name;
    d.staff = numbered(made, "1 2");
    company.push_back(d);
  }
  EXPECT_EQ(company.size(), 2U);
  EXPECT_EQ(contents(company.back().staff), "1 2");
  company.clear();
}

// ---- Ranges (C++20) ----

#if __cplusplus >= 202002L
static_assert(std::ranges::bidirectional_range<entries>);
static_assert(std::ranges::bidirectional_range<const entries>);
static_assert(std::ranges::common_range<entries>);
// The lists have a size member, which by itself would make them sized ranges. They are kept out of
// that concept because this size is a walk, and range code that meets a sized range expects the
// size to be cheap.
static_assert(!std::ranges::sized_range<items> && !std::ranges::sized_range<const items>);
static_assert(!std::ranges::sized_range<item_view> && !std::ranges::sized_range<entries>);
// A list holds its own sentinels, so an end iterator is of no use once the list is gone. That
// rules out both concepts here. A view merely refers to a C list, so its iterators outlive it.
static_assert(!std::ranges::view<items> && !std::ranges::borrowed_range<items>);
static_assert(std::ranges::view<item_view> && std::ranges::borrowed_range<item_view>);
static_assert(std::ranges::viewable_range<items &>);
static_assert(
    std::is_same_v<decltype(std::ranges::find(item_view(std::declval<list &>()), 1, &item::key)),
                   item_view::iterator>); // not dangling

TEST(ranges, take_and_find_do_not_count_the_list) {
  shelf made;
  items &l = made.make("1 2 3");
#if !defined(__clang__) || __clang_major__ >= 15 // clang 14 cannot build libstdc++ 12's views
  auto first = l | std::views::take(1);
  EXPECT_EQ(contents(first), "1");
#endif
  // The view is a temporary and is gone when find returns. The iterator can still be read on the
  // next line because it refers to a record of l.
  auto found = std::ranges::find(item_view(l.c_list()), 2, &item::key);
  EXPECT_EQ(found->key, 2);
  EXPECT_FALSE(std::ranges::empty(l));
}
#endif

// ---- The members of a mature intrusive list ----

TEST(list_of, removes_and_disposes) {
  // The disposers write down the keys they are given, so the expected vector checks which records
  // were disposed, that none came twice, and that they came in list order.
  struct removal {
    const char *name;
    void (*remove)(entries &, std::vector<int> &disposed);
    const char *left;
    std::vector<int> disposed;
  };
  const removal cases[] = {
      {"clear_and_dispose",
       [](entries &l, std::vector<int> &d) {
         l.clear_and_dispose([&d](entry *e) { d.push_back(e->key); });
       },
       "",
       {1, 2, 3, 4}},
      {"remove_and_dispose_if",
       [](entries &l, std::vector<int> &d) {
         EXPECT_EQ(l.remove_and_dispose_if([](const entry &e) { return e.key % 2 == 0; },
                                           [&d](entry *e) { d.push_back(e->key); }),
                   2U);
       },
       "1 3",
       {2, 4}},
      {"erase_and_dispose",
       [](entries &l, std::vector<int> &d) {
         // The iterator returned is the successor of the erased record. For 1 2 3 4 with 2 erased
         // it stands at 3.
         auto after =
             l.erase_and_dispose(std::next(l.begin()), [&d](entry *e) { d.push_back(e->key); });
         EXPECT_EQ(after->key, 3);
       },
       "1 3 4",
       {2}},
      {"erase_and_dispose a run",
       [](entries &l, std::vector<int> &d) {
         // The last record is the end of the run and not part of it. It survives, and the call has
         // to return an iterator to it, so the iterator must still be good after the three before
         // it are gone.
         auto last = std::prev(l.end());
         EXPECT_EQ(l.erase_and_dispose(l.begin(), last, [&d](entry *e) { d.push_back(e->key); }),
                   last);
       },
       "4",
       {1, 2, 3}},
      {"erase a run", [](entries &l, std::vector<int> &) { l.erase(l.begin(), l.end()); }, "", {}},
  };
  for (const removal &c : cases) {
    SCOPED_TRACE(c.name);
    entry_shelf made;
    entries &l = made.make("1 2 3 4");
    std::vector<int> disposed;
    c.remove(l, disposed);
    EXPECT_EQ(contents(l), c.left);
    EXPECT_EQ(disposed, c.disposed);
    // The first count comes from walking the C links and the second from the list's own size. They
    // differ if a link is wrong or if the size misses a record.
    EXPECT_EQ(well_linked(l.c_list()), static_cast<long>(l.size()));
  }
}

TEST(list_of, a_disposer_may_free_the_record) {
  entries l;
  for (int key = 0; key < 4; ++key) {
    // The list does not own its records; when it goes, it merely unlinks them. Records made this
    // way must pass through a disposer that deletes them, or they are leaked.
    l.push_back(*new entry{key, ' ', {}}); // NOLINT: owned by the list's disposer below
  }
  // An entry fails a check if it is destroyed while linked, so the record has to be unlinked
  // before the disposer gets it. Deleting it would otherwise end the process.
  l.remove_and_dispose_if([](const entry &e) { return e.key == 2; }, std::default_delete<entry>());
  EXPECT_EQ(contents(l), "0 1 3");
  l.clear_and_dispose(std::default_delete<entry>());
  EXPECT_TRUE(l.empty());
}

TEST(list_of, splices_from_another_list) {
  struct splicing {
    const char *name;
    void (*splice)(entries &to, entries &from);
    const char *to;
    const char *from;
  };
  // The last three cases work inside one list and leave the other as it was. Moving a record ahead
  // of itself or of its successor changes nothing, while moving the last one ahead of the first
  // turns 7 8 9 into 9 7 8.
  const splicing cases[] = {
      {"all of it", [](entries &to, entries &from) { to.splice(std::next(to.begin()), from); },
       "1 7 8 9 2", ""},
      {"all of an empty list",
       [](entries &to, entries &from) {
         // Empties the list first, so that the splice has nothing to move. The sentinels of the
         // empty list must not end up among the records of the other.
         from.clear();
         to.splice(to.begin(), from);
       },
       "1 2", ""},
      {"one record",
       [](entries &to, entries &from) { to.splice(to.end(), from, std::next(from.begin())); },
       "1 2 8", "7 9"},
      {"a run",
       [](entries &to, entries &from) {
         to.splice(to.begin(), from, std::next(from.begin()), from.end());
       },
       "8 9 1 2", "7"},
      {"one record ahead of itself",
       [](entries &, entries &from) { from.splice(from.begin(), from, from.begin()); }, "1 2",
       "7 8 9"},
      {"one record ahead of its successor",
       [](entries &, entries &from) { from.splice(std::next(from.begin()), from, from.begin()); },
       "1 2", "7 8 9"},
      {"one record within its list",
       [](entries &, entries &from) { from.splice(from.begin(), from, std::prev(from.end())); },
       "1 2", "9 7 8"},
  };
  for (const splicing &c : cases) {
    SCOPED_TRACE(c.name);
    entry_shelf made;
    entries &to = made.make("1 2");
    entries &from = made.make("7 8 9");
    c.splice(to, from);
    EXPECT_EQ(contents(to), c.to);
    EXPECT_EQ(contents(from), c.from);
    EXPECT_EQ(well_linked(to.c_list()), static_cast<long>(to.size()));
    EXPECT_EQ(well_linked(from.c_list()), static_cast<long>(from.size()));
  }
}

TEST(list_of, merges_stably_in_one_walk) {
  entry_shelf made;
  entries &into = made.make("1a 3a 3b 5a");
  entries &from = made.make("0b 1b 3c 6b 7b");
  int calls = 0;
  // The counting predicate bounds the work. Equal keys keep the records of the list merged into
  // ahead: 1a comes before 1b, and 3a and 3b before 3c.
  into.merge(from, [&calls](const entry &a, const entry &b) {
    ++calls;
    return a.key < b.key;
  });
  EXPECT_EQ(contents(into), "0b 1a 1b 3a 3b 3c 5a 6b 7b");
  EXPECT_TRUE(from.empty());
  // There are four and five records, nine in all. A merge in one walk settles the place of at
  // least one record with each question and needs none for the last, so eight is the limit.
  EXPECT_LE(calls, 9 - 1);
  EXPECT_EQ(well_linked(into.c_list()), 9);
  entries &more = made.make("2c 4c");
  into.merge(more); // operator<
  EXPECT_EQ(contents(into), "0b 1a 1b 2c 3a 3b 3c 4c 5a 6b 7b");
  // Merging a list with itself must leave it alone. The eleven records are the nine from before
  // and the two that were merged in after them.
  into.merge(into);
  EXPECT_EQ(well_linked(into.c_list()), 11);
}

TEST(list_of, sorts_and_removes_duplicates_by_the_records_own_operators) {
  entry_shelf made;
  entries &l = made.make("3a 1a 3b 2a 1b 3c 3d");
  l.sort();
  EXPECT_EQ(contents(l), "1a 1b 2a 3a 3b 3c 3d");
  // The first of each run of equals stays, here 1a, 2a and 3a. Only neighbours are compared, so
  // the sort before it is what brings the equal keys together.
  l.unique();
  EXPECT_EQ(contents(l), "1a 2a 3a");
  entries &empty = made.make("");
  empty.unique();
  EXPECT_TRUE(empty.empty());
}

// unique takes an equivalence, as std::list::unique does; unique_by_less a strict ordering.
TEST(list_of, unique_takes_an_equivalence_and_unique_by_less_an_ordering) {
  entry_shelf made;
  entries &l = made.make("1a 1b 2a 2b 3a 3b 3c");
  std::vector<std::pair<std::string, std::string>> asked;
  // The first argument is the last record kept and not the one just removed. So 3a is asked about
  // 3b and then again about 3c, as the expected pairs show.
  l.unique([&asked](const entry &kept, const entry &next) {
    asked.emplace_back(written(kept), written(next));
    return kept.key == next.key;
  });
  EXPECT_EQ(contents(l), "1a 2a 3a");
  EXPECT_EQ(
      asked,
      (std::vector<std::pair<std::string, std::string>>{
          {"1a", "1b"}, {"1a", "2a"}, {"2a", "2b"}, {"2a", "3a"}, {"3a", "3b"}, {"3a", "3c"}}));
  entries &m = made.make("1a 1b 2a 2b 2c");
  entries &duplicates = made.make("9");
  // The duplicates are added at the end of the list given for them, in the order in which they
  // were found. The 9 that was there before stays first.
  m.unique_by_less([](const entry &a, const entry &b) { return a.key < b.key; }, duplicates);
  EXPECT_EQ(contents(m), "1a 2a");
  EXPECT_EQ(contents(duplicates), "9 1b 2b 2c");
}

TEST(list_of, iterator_to_and_s_iterator_to_find_a_record_in_constant_time) {
  entry_shelf made;
  entries &l = made.make("1 2 3");
  entry &two = *std::next(l.begin());
  // The static form needs no list: the place of a record is given by its own link, so nothing has
  // to be searched.
  EXPECT_EQ(entries::s_iterator_to(two), std::next(l.begin()));
  EXPECT_EQ(l.iterator_to(two), std::next(l.begin()));
  const entry &constant = two;
  EXPECT_EQ(entries::s_iterator_to(constant), std::next(l.cbegin()));
}

// ---- Removing by predicate or value, splicing in place, rotating, comparing ----

// The predicate that refers to a record it chooses: the first record's key, read at every call.
// A disposer that spoiled that record before the predicate had seen the rest would leave records
// of that key behind.
TEST(list_of, every_record_is_judged_before_any_is_disposed) {
  // The disposer is passed to each case, but some operations have no use for one. For those
  // disposes is false, and the string of disposed records must stay empty.
  struct removal {
    const char *name;
    entries::size_type (*remove)(entries &, const std::function<void(entry *)> &dispose);
    bool disposes;
  };
  const removal cases[] = {
      {"remove_if",
       [](entries &l, const std::function<void(entry *)> &) {
         // This reference is read at each call of the predicate, and the record behind it is the
         // first that the predicate chooses.
         const entry &first = l.front();
         return l.remove_if([&first](const entry &e) { return e.key == first.key; });
       },
       false},
      {"remove_and_dispose_if",
       [](entries &l, const std::function<void(entry *)> &dispose) {
         const entry &first = l.front();
         return l.remove_and_dispose_if([&first](const entry &e) { return e.key == first.key; },
                                        dispose);
       },
       true},
      {"remove of a listed record",
       [](entries &l, const std::function<void(entry *)> &) { return l.remove(l.front()); }, false},
      {"remove_and_dispose of a listed record",
       [](entries &l, const std::function<void(entry *)> &dispose) {
         return l.remove_and_dispose(l.front(), dispose);
       },
       true},
  };
  for (const removal &c : cases) {
    SCOPED_TRACE(c.name);
    entry_shelf made;
    entries &l = made.make("1 2 1b 3 5 1c");
    std::string disposed;
    // Were the first record disposed as soon as it was chosen, its key would become 9 and the
    // predicate would look for 9 from then on. 1b and 1c would stay in the list and the count
    // would be 1 and not 3.
    auto spoil = [&disposed](entry *e) {
      disposed += written(*e);
      e->key = 9; // what a disposer that reuses the record does to it
    };
    EXPECT_EQ(c.remove(l, spoil), 3U);
    EXPECT_EQ(contents(l), "2 3 5");
    EXPECT_EQ(well_linked(l.c_list()), 3);
    EXPECT_EQ(disposed, c.disposes ? "11b1c" : "");
    for (const entry &e : made.records()) {
      // A removed record has the key 9 if the disposer saw it, and still the key 1 if the
      // operation took no disposer. All others belong in the list.
      EXPECT_EQ(e.link.is_linked(), e.key != 1 && e.key != 9) << written(e);
    }
  }
}

// The same with records on the heap that the disposer frees: a predicate that read a freed
// record is what AddressSanitizer reports.
TEST(list_of, a_disposer_may_free_the_record_the_predicate_refers_to) {
  entries l;
  for (int key : {1, 2, 1, 3, 5, 1}) {
    l.push_back(*new entry{key, ' ', {}}); // NOLINT: owned by the list's disposer below
  }
  // Refers to a record that the next call frees. It is good while the predicate is being asked and
  // must not be read after that call.
  const entry &first = l.front();
  EXPECT_EQ(l.remove_and_dispose_if([&first](const entry &e) { return e.key == first.key; },
                                    std::default_delete<entry>()),
            3U);
  EXPECT_EQ(contents(l), "2 3 5");
  // The value to look for is itself a record of the list, the 5 at its end. The comparison has to
  // be over before that record is freed.
  EXPECT_EQ(l.remove_and_dispose(l.back(), std::default_delete<entry>()), 1U);
  EXPECT_EQ(contents(l), "2 3");
  l.clear_and_dispose(std::default_delete<entry>());
}

TEST(list_of, splicing_a_run_to_its_own_place_changes_nothing) {
  struct splicing {
    const char *name;
    void (*splice)(entries &);
  };
  // The place to insert before is either the first record of the run or the position just after
  // it. The run already stands there, so linking it in again without noticing would tie it to
  // itself.
  const splicing cases[] = {
      {"a run ahead of its first",
       [](entries &l) { l.splice(std::next(l.begin()), l, std::next(l.begin()), l.end()); }},
      {"a run ahead of its end", [](entries &l) { l.splice(l.end(), l, l.begin(), l.end()); }},
      {"a whole list ahead of its first, without the list",
       [](entries &l) { l.splice(l.begin(), l.begin(), l.end()); }},
      {"through a view", [](entries &l) {
         entry_view seen(l.c_list());
         seen.splice(seen.begin(), seen, seen.begin(), std::prev(seen.end()));
       }}};
  for (const splicing &c : cases) {
    SCOPED_TRACE(c.name);
    entry_shelf made;
    entries &l = made.make("1 2 3");
    c.splice(l);
    ASSERT_EQ(well_linked(l.c_list()), 3); // a cycle would make the walk below endless
    EXPECT_EQ(contents(l), "1 2 3");
  }
}

TEST(list_of, shifts_rotate_by_n_mod_size) {
  struct shift {
    const char *list;
    bool forward;
    entries::size_type n;
    const char *after;
  };
  // A forward shift moves records from the front to the back, a backward one from the back to the
  // front. Whole turns drop out: 7 back on five records is 2 back, and 8 forward is 3 forward, and
  // both give 4 5 1 2 3. The lists of one and of no records must stay as they are.
  const shift cases[] = {
      {"1 2 3 4 5", false, 0, "1 2 3 4 5"},
      {"1 2 3 4 5", false, 1, "5 1 2 3 4"},
      {"1 2 3 4 5", false, 2, "4 5 1 2 3"},
      {"1 2 3 4 5", false, 4, "2 3 4 5 1"},
      {"1 2 3 4 5", false, 5, "1 2 3 4 5"},
      {"1 2 3 4 5", false, 7, "4 5 1 2 3"},
      {"1 2 3 4 5", true, 1, "2 3 4 5 1"},
      {"1 2 3 4 5", true, 4, "5 1 2 3 4"},
      {"1 2 3 4 5", true, 5, "1 2 3 4 5"},
      {"1 2 3 4 5", true, 8, "4 5 1 2 3"},
      {"1 2 3 4 5", true, 0, "1 2 3 4 5"},
      {"1", false, 3, "1"},
      {"1", true, 1, "1"},
      {"", false, 1, ""},
      {"", true, 2, ""},
  };
  for (const shift &c : cases) {
    SCOPED_TRACE(std::string(c.list) + (c.forward ? " forward by " : " backward by ") +
                 std::to_string(c.n));
    entry_shelf made;
    entries &l = made.make(c.list);
    if (c.forward) {
      l.shift_forward(c.n);
    } else {
      l.shift_backwards(c.n);
    }
    EXPECT_EQ(contents(l), c.after);
    // The words are one character long with one blank between them, so n words take 2n - 1
    // characters. Five words give (9 + 1) / 2 = 5, and the empty string gives 1 / 2, which is 0 in
    // whole numbers.
    EXPECT_EQ(well_linked(l.c_list()), static_cast<long>(std::string(c.list).size() + 1) / 2);
  }
  entry_shelf made;
  entries &l = made.make("1 2 3");
  // Without an argument the shift is by one. The step back through the view undoes it.
  l.shift_forward();
  EXPECT_EQ(contents(l), "2 3 1");
  entry_view(l.c_list()).shift_backwards();
  EXPECT_EQ(contents(l), "1 2 3");
}

TEST(list_of, inserts_and_assigns_a_range_of_records) {
  entry_shelf made;
  entries &l = made.make("1 2");
  std::vector<entry> more = {{7, ' ', {}}, {8, ' ', {}}, {9, ' ', {}}};
  l.insert(std::next(l.begin()), more.begin(), more.end());
  EXPECT_EQ(contents(l), "1 7 8 9 2");
  // The record in the list is the vector's own element and no copy. The vector must therefore not
  // grow, or go, while its records are listed.
  EXPECT_EQ(&*std::next(l.begin()), &more[0]);
  entry &one = l.front();
  // The records 8 and 9 are in the list at this moment. The old contents have to be unlinked
  // before the new range is linked, or linking them would fail the check for a record that is
  // already in a list.
  l.assign(std::next(more.begin()), more.end());
  EXPECT_EQ(contents(l), "8 9");
  EXPECT_FALSE(one.link.is_linked());
  EXPECT_FALSE(more[0].link.is_linked());
  std::deque<entry> other = {{4, ' ', {}}};
  entry_view(l.c_list()).assign(other.begin(), other.end());
  EXPECT_EQ(contents(l), "4");
  EXPECT_EQ(well_linked(l.c_list()), 1);
  // The records now listed belong to the deque, which is destroyed before the shelf and its list.
  // They have to leave the list first, or their destructors would find them linked.
  l.clear();
}

TEST(list_of, finds_its_list_from_its_end) {
  entry_shelf made;
  std::vector<entries> lists;
  for (const char *written : {"1", "", "2 3"}) {
    lists.push_back(numbered(made, written));
  }
  // The lists are visited after the vector has stopped growing, since a list found from its end is
  // compared by address, and growing would have moved them.
  for (entries &l : lists) {
    EXPECT_EQ(&entries::container_from_end_iterator(l.end()), &l);
    const entries &seen = l;
    EXPECT_EQ(&entries::container_from_end_iterator(seen.end()), &l);
  }
  // An end iterator stands at the list's own sentinel. When the records are spliced away below,
  // the sentinel stays, so the iterator still leads to the list it was taken from.
  auto last = lists[2].end();
  lists[0].splice(lists[0].begin(), lists[2]);
  EXPECT_EQ(&entries::container_from_end_iterator(last), &lists[2]);
}

// Ordered as std::list<int> of the same keys orders.
TEST(list_of, compares_lexicographically_over_the_records) {
  const std::pair<const char *, const char *> cases[] = {
      {"", ""},     {"", "1"},       {"1 2", "1 2"},   {"1 2", "1 2 3"},   {"1 3", "1 2 3"},
      {"2", "1 9"}, {"1 2b", "1 2"}, {"5 5 5", "5 5"}, {"1 2 3", "1 2 4"}, {"9", ""},
  };
  for (const auto &[left, right] : cases) {
    SCOPED_TRACE(std::string("[") + left + "] against [" + right + "]");
    entry_shelf made;
    entries &a = made.make(left);
    entries &b = made.make(right);
    // The same keys in a std::list serve as the reference for each comparison. Tags are left out,
    // so 1 2b and 1 2 count as equal, and the records' own operators have to see it the same way.
    std::list<int> keys_a;
    std::list<int> keys_b;
    for (const entry &e : a) {
      keys_a.push_back(e.key);
    }
    for (const entry &e : b) {
      keys_b.push_back(e.key);
    }
    EXPECT_EQ(a == b, keys_a == keys_b);
    EXPECT_EQ(a != b, keys_a != keys_b);
    EXPECT_EQ(a < b, keys_a < keys_b);
    EXPECT_EQ(a <= b, keys_a <= keys_b);
    EXPECT_EQ(a > b, keys_a > keys_b);
    EXPECT_EQ(a >= b, keys_a >= keys_b);
    // The views compare what they show and not which list it is. Two views of different lists with
    // equal keys are therefore equal.
    entry_view seen_a(a.c_list());
    entry_view seen_b(b.c_list());
    EXPECT_EQ(seen_a == seen_b, keys_a == keys_b);
    EXPECT_EQ(seen_a < seen_b, keys_a < keys_b);
    EXPECT_EQ(seen_a >= seen_b, keys_a >= keys_b);
#if defined(SENTLIST_THREE_WAY)
    EXPECT_EQ(a <=> b, keys_a <=> keys_b);
    EXPECT_EQ(seen_a <=> seen_b, keys_a <=> keys_b);
#endif
  }
}

// ---- A link that leaves its list by itself ----

TEST(link, unlink_takes_the_record_out_of_whatever_list_holds_it) {
  entry_shelf made;
  entries &l = made.make("1 2 3");
  entries &other = made.make("7");
  entry &two = *std::next(l.begin());
  // No list is named: the link joins its two neighbours to each other, whichever list they are in.
  // The list notices nothing but the record missing, which its links and contents confirm.
  two.link.unlink();
  EXPECT_FALSE(two.link.is_linked());
  EXPECT_EQ(well_linked(l.c_list()), 2);
  EXPECT_EQ(contents(l), "1 3");
  two.link.unlink(); // unlinked already: nothing to do
  EXPECT_EQ(contents(l), "1 3");
  // This is the sole record of its list, so its neighbours are the two sentinels, and joining them
  // leaves the list empty.
  other.front().link.unlink();
  l.back().link.unlink();
  l.front().link.unlink();
  EXPECT_TRUE(l.empty() && other.empty());
  EXPECT_EQ(well_linked(l.c_list()) + well_linked(other.c_list()), 0);
  l.push_back(two);
  EXPECT_EQ(contents(l), "2");
}

// list_remove leaves the old links in a record; assume_unlinked clears them, so that the
// record can be listed again or destroyed.
TEST(link, a_record_the_c_interface_removed_is_made_unlinked_by_assume_unlinked) {
  entries l;
  {
    entry taken{4, ' ', {}};
    l.push_back(taken);
    // The neighbours are joined, so the list no longer holds the record, but the record's own
    // pointers remain. It goes on saying that it is linked, and pushing it again or destroying it
    // now would fail a check.
    list_remove(&taken.link);
    EXPECT_TRUE(taken.link.is_linked());
    taken.link.assume_unlinked();
    EXPECT_FALSE(taken.link.is_linked());
    l.push_front(taken);
    EXPECT_EQ(contents(l), "4");
    // The record goes out of scope before the list does, so it has to leave the list here.
    l.pop_front();
  }
  EXPECT_TRUE(l.empty());
}

// ---- Records the peers accept ----

// Private data, members that are not standard-layout, a link declared in a base class.
class account {
public:
  explicit account(int balance) : balance_(balance) {}
  int balance() const {
    return balance_;
  }
  // The link is public while the data is private. Mixed access is one of the things that keep this
  // class from being standard-layout, so the distance from the link to the record has to be found
  // without relying on that property.
  sentlist::link link;

private:
  int balance_;
  std::function<void()> on_change;
  std::map<int, int> history;
  std::unique_ptr<int> owner;
};

// The virtual destructor puts a table pointer into the object in the usual implementations, so the
// link does not lie at its start.
struct listed {
  virtual ~listed() = default;
  sentlist::link link;
};

struct shape : listed {
  explicit shape(int sides) : sides(sides) {}
  int sides;
};

// The string comes first among the bases, which moves the link further into the object. A record
// found by merely casting the link's address would be wrong, and one of the tests below checks
// that the two addresses differ.
struct labelled_shape : std::string, shape {
  labelled_shape(const char *label, int sides) : std::string(label), shape(sides) {}
};

TEST(records, any_record_with_its_link_at_a_fixed_offset) {
  static_assert(!std::is_standard_layout_v<account> && !std::is_standard_layout_v<shape>);
  std::deque<account> accounts;
  sentlist::list_of<&account::link> ledger;
  for (int balance : {30, 10, 20}) {
    // Records are linked while the deque is still growing. This works because adding at the end of
    // a deque leaves the elements already there in place, where a vector could move them.
    ledger.push_back(accounts.emplace_back(balance));
  }
  ledger.sort([](const account &a, const account &b) { return a.balance() < b.balance(); });
  std::vector<int> balances;
  for (const account &a : ledger) {
    balances.push_back(a.balance());
  }
  EXPECT_EQ(balances, (std::vector<int>{10, 20, 30}));
  ledger.clear();

  std::deque<labelled_shape> shapes;
  // The member pointer names listed, the base that declares the link. The second argument says
  // which record is meant, so that the iterators give whole labelled shapes.
  sentlist::list_of<&listed::link, labelled_shape> drawing;
  shapes.emplace_back("triangle", 3);
  shapes.emplace_back("square", 4);
  for (labelled_shape &s : shapes) {
    drawing.push_front(s);
  }
  // Each shape was pushed to the front, so the last one made comes first. A labelled shape is a
  // string too, so it can be compared with its label directly.
  EXPECT_EQ(drawing.front(), "square");
  EXPECT_EQ(drawing.back().sides, 3);
  auto *second = sentlist::record_of<&listed::link, labelled_shape>(&shapes[1].link);
  EXPECT_EQ(second, &shapes[1]);
  EXPECT_NE(static_cast<const void *>(&shapes[1].link), static_cast<const void *>(&shapes[1]));
  sentlist::view<&listed::link, labelled_shape> seen(drawing.c_list());
  EXPECT_EQ(
      seen.max([](const labelled_shape &a, const labelled_shape &b) { return a.sides < b.sides; })
          ->sides,
      4);
  drawing.clear();
}

// ---- Exceptions ----

// Every predicate call of an operation can throw: afterwards every record is either linked
// exactly once, in one of the lists, with every link right both ways, or (for what the
// operation removed) unlinked.
struct thrown {};

struct thrower {
  int calls = 0;
  int at = -1; // the call that throws; -1 for none
  void call() {
    // The calls are numbered from 0 and the counter goes up even when the call throws, so a
    // thrower throws once at the most. With at left at -1 it only counts.
    if (calls++ == at) {
      throw thrown();
    }
  }
};

TEST(exceptions, every_record_stays_linked_exactly_once_whichever_call_throws) {
  // The operations differ in which arguments they use, but share one signature so that a single
  // loop can run them. The keys have a default, and a case that needs other input names its own.
  struct operation {
    const char *name;
    void (*run)(entries &l, entries &other, entry &spare, thrower &t);
    const char *keys = "3 1 4 1 5 9 2 6 5 3";
  };
  auto sort = [](entries &l, entries &, entry &, thrower &t) {
    l.sort([&t](const entry &a, const entry &b) {
      t.call();
      return a.key < b.key;
    });
  };
  const operation cases[] = {
      {"sort", sort},
      // Long descending runs that meet at equal keys, then an ascending one: runs taken whole,
      // reversed and merged, not one short run extended.
      {"sort of long runs", sort,
       "[ Z Y X W V U T S R Q P O N M L K J I H H G F E D C B A @ ? > = < ; : 9 8 7 6 5 4 0 1 2 3 "
       "4 5 6 7 8 9 : ; < = > ? @ A B C D"},
      {"insert_ordered",
       [](entries &l, entries &, entry &spare, thrower &t) {
         l.insert_ordered(spare, [&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"unique",
       [](entries &l, entries &, entry &, thrower &t) {
         l.unique([&t](const entry &a, const entry &b) {
           t.call();
           return a.key == b.key;
         });
       }},
      {"unique_by_less",
       [](entries &l, entries &, entry &, thrower &t) {
         l.unique_by_less([&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"unique_by_less with duplicates",
       [](entries &l, entries &other, entry &, thrower &t) {
         l.unique_by_less(
             [&t](const entry &a, const entry &b) {
               t.call();
               return a.key < b.key;
             },
             other);
       }},
      {"merge",
       [](entries &l, entries &other, entry &, thrower &t) {
         l.merge(other, [&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"remove_if",
       [](entries &l, entries &, entry &, thrower &t) {
         l.remove_if([&t](const entry &e) {
           t.call();
           return e.key % 2 == 1;
         });
       }},
      {"remove_and_dispose_if",
       [](entries &l, entries &, entry &, thrower &t) {
         // The predicate and the disposer count on the same thrower, so the call that throws moves
         // through both of them in turn.
         l.remove_and_dispose_if(
             [&t](const entry &e) {
               t.call();
               return e.key % 2 == 1;
             },
             [&t](entry *) { t.call(); });
       }},
      {"min",
       [](entries &l, entries &, entry &, thrower &t) {
         l.min([&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"max",
       [](entries &l, entries &, entry &, thrower &t) {
         l.max([&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
  };
  for (const operation &c : cases) {
    // A first run without a throw finds out how many calls the operation makes on this input. The
    // loop below then lets each of them throw once, on fresh lists with the same keys.
    thrower counted;
    {
      entry_shelf made;
      c.run(made.make(c.keys), made.make("1 2 2 7"), made.add("4"), counted);
    }
    ASSERT_GT(counted.calls, 2) << c.name;
    for (int at = 0; at < counted.calls; ++at) {
      SCOPED_TRACE(std::string(c.name) + ", throwing at call " + std::to_string(at));
      entry_shelf made;
      entries &l = made.make(c.keys);
      entries &other = made.make("1 2 2 7");
      entry &spare = made.add("4");
      thrower t;
      t.at = at;
      EXPECT_THROW(c.run(l, other, spare, t), thrown);
      // A list with a wrong link counts as -1, so the total at the end of the round would not come
      // out.
      long in_lists = well_linked(l.c_list()) + well_linked(other.c_list());
      std::vector<const entry *> linked = places(l);
      std::vector<const entry *> in_other = places(other);
      linked.insert(linked.end(), in_other.begin(), in_other.end());
      // Once sorted, two equal addresses stand side by side. A record found twice, in one list or
      // in both, is thus seen by adjacent_find, and the search below can be a binary one.
      std::sort(linked.begin(), linked.end());
      EXPECT_EQ(std::adjacent_find(linked.begin(), linked.end()), linked.end());
      long unlinked = 0;
      for (const entry &e : made.records()) {
        bool listed_once = std::binary_search(linked.begin(), linked.end(), &e);
        EXPECT_EQ(e.link.is_linked(), listed_once) << written(e);
        unlinked += listed_once ? 0 : 1;
      }
      // Records in the lists and unlinked records together must make up all that the shelf has
      // handed out. A record that is neither would be lost, and one that is both was caught above.
      EXPECT_EQ(in_lists + unlinked, static_cast<long>(made.records().size()));
    }
  }
}

// A std::sort over a vector of records, some of them listed, moves values into the listed ones.
TEST(link, sorting_a_vector_of_records_changes_the_values_on_the_list) {
  std::vector<entry> records = {
      {3, ' ', {}}, {0, ' ', {}}, {1, ' ', {}}, {4, ' ', {}}, {2, ' ', {}}};
  entries l;
  l.push_back(records[3]);
  l.push_back(records[4]);
  EXPECT_EQ(contents(l), "4 2");
  // The list refers to the places with index 3 and 4, which hold 4 and 2 at first. The sorted keys
  // are 0 1 2 3 4, so these places now hold 3 and 4, and the list shows that without a change to
  // its links.
  std::sort(records.begin(), records.end());
  EXPECT_EQ(contents(l), "3 4");
  EXPECT_EQ(&l.front(), &records[3]);
  l.clear();
}

// What a non-strict ordering (<=) does, as the README says: a sort of equal records fails its
// check of the result; the others go on with equal records in another order, or kept.
TEST(list_of, a_non_strict_ordering_fails_a_sort_and_misorders_equal_records_elsewhere) {
  auto or_equal = [](const entry &a, const entry &b) { return a.key <= b.key; };
  // The sort ends the process, so it runs in a child. The merge, unique and insertion below carry
  // on with the same predicate and run here.
  finished sorting = run_in_child([&or_equal] {
    entry_shelf made;
    made.make("2a 1 2b").sort(or_equal);
  });
  EXPECT_EQ(sorting.status, 255);
  // Finding the text at position 0 means that the output begins with it. The rest of the message,
  // with the arguments of the check, is left open.
  EXPECT_EQ(sorting.output.rfind("assertion `is_sorted (", 0), 0U) << sorting.output;
  entry_shelf made;
  entries &l = made.make("1a 2a");
  // The predicate says that 1b comes before 1a, as they are equal, so the record of the other list
  // goes first. With a strict ordering the result would be 1a 1b 2a 2b.
  l.merge(made.make("1b 2b"), or_equal);
  EXPECT_EQ(contents(l), "1b 1a 2b 2a");
  // Two records count as duplicates when neither comes before the other. Under this predicate
  // equal records come before each other, so none is a duplicate and all four stay.
  l.unique_by_less(or_equal);
  EXPECT_EQ(contents(l), "1b 1a 2b 2a");
  // The new record goes ahead of the first one it is said to come before. That is 2b, since 2 is
  // not at most 1 but is at most 2. A strict ordering would have put it at the end.
  l.insert_ordered(made.add("2c"), or_equal);
  EXPECT_EQ(contents(l), "1b 1a 2c 2b 2a");
}

// ---- Against std::list ----

// Two lists of records and two std::lists of the records' numbers, driven by the same random
// operations, every member of the layer among them; after every step each list holds the same
// records in the same order as its std::list, its links are right both ways, and exactly the
// listed records say they are linked. Keys repeat, so that the stable operations and the
// comparisons meet equal records.
class against_std_list {
public:
  static constexpr int record_count = 40;

  // The vector gets its full size here and is not changed in size afterwards. The lists point into
  // it and a record's number is its index, so its elements must stay where they are.
  against_std_list() : records_(record_count) {
    for (int number = 0; number < record_count; ++number) {
      // Six keys for forty records make equal keys common. Key and tag repeat together only after
      // 78 numbers, so no two records here share both.
      at(number).key = number % 6;
      at(number).tag = static_cast<char>('a' + number % 26);
    }
  }

  against_std_list(const against_std_list &) = delete;
  against_std_list &operator=(const against_std_list &) = delete;

  ~against_std_list() {
    lists_[0].clear();
    lists_[1].clear();
  }

  // One random operation on one or both lists; the name of what it did.
  const char *step(std::mt19937 &random) {
    // Gives a number from 0 to bound - 1. The bound must not be 0, as bound - 1 would then wrap
    // round to the largest value. Callers add 1 or leave early when a list is empty.
    auto below = [&random](std::size_t bound) {
      return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    std::size_t which = below(2);
    entries &l = lists_[which];
    std::list<int> &model = models_[which];
    entries &other = lists_[1 - which];
    std::list<int> &other_model = models_[1 - which];
    // The std::lists hold record numbers, so they are ordered by looking up the keys behind them.
    // Equal keys stay distinct numbers, which shows whether both sides kept equal records in the
    // same order.
    auto by_key = [this](int a, int b) { return at(a).key < at(b).key; };
    switch (below(22)) {
    case 0: {
      std::vector<int> fresh = unlinked(1 + below(3));
      if (fresh.empty()) {
        return "nothing to push";
      }
      l.push_back(at(fresh[0]));
      model.push_back(fresh[0]);
      return "push_back";
    }
    case 1: {
      std::vector<int> fresh = unlinked(1);
      if (fresh.empty()) {
        return "nothing to push";
      }
      // A list of n records has n + 1 places to insert at, the end among them.
      std::size_t position = below(model.size() + 1);
      l.insert(std::next(l.begin(), offset(position)), at(fresh[0]));
      model.insert(std::next(model.begin(), offset(position)), fresh[0]);
      return "insert";
    }
    case 2: {
      // Zero to four records, so an empty range is tried as well. Fewer come back when not enough
      // records are free, and the same numbers then go into the std::list.
      std::vector<int> fresh = unlinked(below(5));
      std::vector<std::reference_wrapper<entry>> range = records_numbered(fresh);
      std::size_t position = below(model.size() + 1);
      l.insert(std::next(l.begin(), offset(position)), range.begin(), range.end());
      model.insert(std::next(model.begin(), offset(position)), fresh.begin(), fresh.end());
      return "insert a range";
    }
    case 3: {
      std::vector<int> fresh = unlinked(below(4));
      std::vector<std::reference_wrapper<entry>> range = records_numbered(fresh);
      l.assign(range.begin(), range.end());
      model.assign(fresh.begin(), fresh.end());
      return "assign";
    }
    case 4: {
      if (model.empty()) {
        return "nothing to erase";
      }
      std::size_t position = below(model.size());
      l.erase(std::next(l.begin(), offset(position)));
      model.erase(std::next(model.begin(), offset(position)));
      return "erase";
    }
    case 5: {
      std::size_t first = below(model.size() + 1);
      // The run ends anywhere from its own start to the end of the list. With four records and
      // first at 4, the bound is 1 and last is 4 too: an empty run at the end.
      std::size_t last = first + below(model.size() - first + 1);
      l.erase(std::next(l.begin(), offset(first)), std::next(l.begin(), offset(last)));
      model.erase(std::next(model.begin(), offset(first)), std::next(model.begin(), offset(last)));
      return "erase a run";
    }
    case 6: {
      if (model.empty()) {
        return "nothing to pop";
      }
      if (below(2) == 0) {
        l.pop_front();
        model.pop_front();
      } else {
        l.pop_back();
        model.pop_back();
      }
      return "pop";
    }
    case 7: {
      if (model.empty()) {
        return "nothing to unlink";
      }
      std::size_t position = below(model.size());
      // The record leaves through its own link and the list is not involved. The std::list has no
      // such way, so it erases the number at the same position.
      std::next(l.begin(), offset(position))->link.unlink();
      model.erase(std::next(model.begin(), offset(position)));
      return "unlink";
    }
    case 8: {
      // One record, to any place of either list.
      if (model.empty()) {
        return "nothing to splice";
      }
      bool within = below(2) == 0;
      entries &to = within ? l : other;
      std::list<int> &to_model = within ? model : other_model;
      std::size_t from = below(model.size());
      // Within one list the place may be the record itself or its successor. Both std::list and
      // the layer leave the order alone then, so no case has to be avoided.
      std::size_t before = below(to_model.size() + 1);
      to.splice(std::next(to.begin(), offset(before)), l, std::next(l.begin(), offset(from)));
      to_model.splice(std::next(to_model.begin(), offset(before)), model,
                      std::next(model.begin(), offset(from)));
      return "splice one record";
    }
    case 9: {
      // A run, within the list to a place outside it or at its first, or into the other list.
      std::size_t first = below(model.size() + 1);
      std::size_t last = first + below(model.size() - first + 1);
      bool within = below(2) == 0;
      entries &to = within ? l : other;
      std::list<int> &to_model = within ? model : other_model;
      std::size_t before = below(to_model.size() + 1);
      // A place strictly inside the run would ask to put the run into itself. Such a draw is
      // turned into one of the run's two ends. For a run from 1 to 4, a place of 2 or 3 becomes 1
      // or 4.
      if (within && before > first && before < last) {
        before = below(2) == 0 ? first : last;
      }
      to.splice(std::next(to.begin(), offset(before)), l, std::next(l.begin(), offset(first)),
                std::next(l.begin(), offset(last)));
      if (within && before == first) {
        return "splice a run to its own place"; // std::list does not allow it
      }
      to_model.splice(std::next(to_model.begin(), offset(before)), model,
                      std::next(model.begin(), offset(first)),
                      std::next(model.begin(), offset(last)));
      return "splice a run";
    }
    case 10: {
      std::size_t before = below(other_model.size() + 1);
      other.splice(std::next(other.begin(), offset(before)), l);
      other_model.splice(std::next(other_model.begin(), offset(before)), model);
      return "splice a whole list";
    }
    case 11:
      l.reverse();
      model.reverse();
      return "reverse";
    case 12:
      l.sort();
      model.sort(by_key);
      return "sort";
    case 13:
      // A merge expects both lists in order, so both are sorted first, on the records' side and on
      // the std::list side alike. The std::list that was merged from ends up empty, and the
      // records' list must too.
      l.sort();
      model.sort(by_key);
      other.sort();
      other_model.sort(by_key);
      l.merge(other);
      model.merge(other_model, by_key);
      return "merge";
    case 14:
      l.unique();
      model.unique([this](int a, int b) { return at(a).key == at(b).key; });
      return "unique";
    case 15: {
      int key = static_cast<int>(below(6));
      auto removed = l.remove_if([key](const entry &e) { return e.key == key; });
      // The size is noted beforehand because std::list's remove_if returns nothing before C++20.
      // The difference in size gives the count to compare with.
      auto expected = model.size();
      model.remove_if([this, key](int number) { return at(number).key == key; });
      expect(removed == expected - model.size(), "remove_if counted wrong");
      return "remove_if";
    }
    case 16: {
      // By value: a listed record's (the list's own, as often as not) or an unlinked one's.
      int value = model.empty() || below(3) == 0
                      ? static_cast<int>(below(record_count))
                      : *std::next(model.begin(), offset(below(model.size())));
      // The numbers are collected before anything is removed, in list order, which is the order
      // the disposer has to see.
      std::vector<int> expected;
      for (int number : model) {
        if (at(number).key == at(value).key) {
          expected.push_back(number);
        }
      }
      std::vector<int> disposed;
      auto dispose = [this, &disposed](entry *e) { disposed.push_back(number_of(*e)); };
      if (below(2) == 0) {
        l.remove_and_dispose(at(value), dispose);
      } else {
        l.remove(at(value));
        // This form takes no disposer, so there is nothing to compare. Filling in the expected
        // numbers lets the check that both branches share pass, and the comparison of the lists
        // after the step judges the removal.
        disposed = expected;
      }
      const int key = at(value).key;
      model.remove_if([this, key](int number) { return at(number).key == key; });
      expect(disposed == expected, "remove_and_dispose disposed other records");
      return "remove by value";
    }
    case 17: {
      // Goes a little past two full turns of the list, so shifts of zero, of exactly the size and
      // beyond it all come up, and for an empty list shifts by 0 to 2.
      std::size_t n = below(2 * model.size() + 3);
      std::size_t size = model.size();
      if (below(2) == 0) {
        l.shift_forward(n);
        if (size != 0) {
          std::rotate(model.begin(), std::next(model.begin(), offset(n % size)), model.end());
        }
        return "shift_forward";
      }
      l.shift_backwards(n);
      if (size != 0) {
        // A shift back by n brings the record at index size - n % size to the front. With five
        // records and n = 7 that is index 3, which gives 4 5 1 2 3. When n is a multiple of the
        // size, the index is the end and nothing moves.
        std::rotate(model.begin(), std::next(model.begin(), offset(size - n % size)), model.end());
      }
      return "shift_backwards";
    }
    case 18: {
      std::vector<int> keys;
      std::vector<int> other_keys;
      for (int number : model) {
        keys.push_back(at(number).key);
      }
      for (int number : other_model) {
        other_keys.push_back(at(number).key);
      }
      bool agree = (l == other) == (keys == other_keys) && (l != other) == (keys != other_keys) &&
                   (l < other) == (keys < other_keys) && (l <= other) == (keys <= other_keys) &&
                   (l > other) == (keys > other_keys) && (l >= other) == (keys >= other_keys);
#if defined(SENTLIST_THREE_WAY)
      agree = agree && (l <=> other) == (keys <=> other_keys);
#endif
      expect(agree, "compared unlike std::list");
      return "compare";
    }
    case 19:
      l.swap(other);
      model.swap(other_model);
      return "swap";
    case 20:
      // Clears in one of four draws only, so that the lists have time to grow between one clearing
      // and the next.
      if (below(4) == 0) {
        l.clear();
        model.clear();
        return "clear";
      }
      return "nothing";
    default:
      expect(&entries::container_from_end_iterator(l.end()) == &l &&
                 &entries::container_from_end_iterator(other.end()) == &other,
             "container_from_end_iterator found another list");
      return "container_from_end_iterator";
    }
  }

  // What differs from the std::lists, or an empty string.
  std::string differences() const {
    // Begins with whatever a step noted by itself, such as a wrong count, since the state of the
    // lists afterwards need not show it.
    std::string found = mismatch_;
    std::vector<bool> listed(record_count, false);
    for (std::size_t which = 0; which < 2; ++which) {
      if (well_linked(lists_[which].c_list()) != static_cast<long>(models_[which].size())) {
        // Leaves at once, because walking a list with a wrong link might not end.
        return found + "list " + std::to_string(which) + " is not linked right";
      }
      std::vector<int> numbers;
      for (const entry &e : lists_[which]) {
        numbers.push_back(number_of(e));
        listed[static_cast<std::size_t>(number_of(e))] = true;
      }
      if (numbers != std::vector<int>(models_[which].begin(), models_[which].end())) {
        found += "list " + std::to_string(which) + " holds other records; ";
      }
    }
    for (int number = 0; number < record_count; ++number) {
      // Asked of each record, listed or not, so a record that left a list but still says it is
      // linked is found, and so is the opposite.
      if (at(number).link.is_linked() != listed[static_cast<std::size_t>(number)]) {
        found += "record " + std::to_string(number) + " says it is linked wrongly; ";
      }
    }
    return found;
  }

private:
  void expect(bool agrees, const char *otherwise) {
    if (!agrees) {
      mismatch_ += std::string(otherwise) + "; ";
    }
  }

  entry &at(int number) {
    return records_[static_cast<std::size_t>(number)];
  }
  const entry &at(int number) const {
    return records_[static_cast<std::size_t>(number)];
  }
  int number_of(const entry &e) const {
    // The distance from the first record is the number. This holds only for a record inside the
    // vector, which is what both lists are filled from.
    return static_cast<int>(&e - records_.data());
  }
  static std::ptrdiff_t offset(std::size_t position) {
    return static_cast<std::ptrdiff_t>(position);
  }

  // The records of these numbers, as a range of records.
  std::vector<std::reference_wrapper<entry>> records_numbered(const std::vector<int> &numbers) {
    std::vector<std::reference_wrapper<entry>> found;
    found.reserve(numbers.size());
    for (int number : numbers) {
      found.emplace_back(at(number));
    }
    return found;
  }

  // Up to count records in no list, lowest numbers first.
  std::vector<int> unlinked(std::size_t count) const {
    std::vector<int> found;
    // Stops when enough are found or the records run out, so the result may be shorter than asked
    // for, or empty. Callers that need one check for that.
    for (int number = 0; number < record_count && found.size() < count; ++number) {
      if (!at(number).link.is_linked()) {
        found.push_back(number);
      }
    }
    return found;
  }

  std::vector<entry> records_; // declared before the lists, so they outlive them
  entries lists_[2];
  std::list<int> models_[2];
  std::string mismatch_;
};

TEST(list_of, random_operations_do_what_they_do_to_a_std_list) {
  for (unsigned seed : {1U, 2U, 3U}) {
    std::mt19937 random(seed);
    against_std_list lists;
    // Counts the steps by the name that step returns, so that the loop at the end can tell whether
    // an operation was ever carried out.
    std::map<std::string, int> done;
    for (int step = 0; step < 20000; ++step) {
      const char *what = lists.step(random);
      ++done[what];
      // The comparison follows each single step, so a failure names the operation that caused it,
      // along with the seed and the step number to get there again.
      ASSERT_EQ(lists.differences(), "") << "seed " << seed << ", step " << step << ": " << what;
    }
    // A step may find nothing to do and return another name. An operation that ended that way each
    // time would pass unnoticed without this check, since a name that never came up counts as 0 in
    // the map.
    for (const char *expected : {"push_back",
                                 "insert",
                                 "insert a range",
                                 "assign",
                                 "erase",
                                 "erase a run",
                                 "pop",
                                 "unlink",
                                 "splice one record",
                                 "splice a run",
                                 "splice a whole list",
                                 "reverse",
                                 "sort",
                                 "merge",
                                 "unique",
                                 "remove_if",
                                 "remove by value",
                                 "shift_forward",
                                 "shift_backwards",
                                 "compare",
                                 "swap",
                                 "clear",
                                 "container_from_end_iterator"}) {
      EXPECT_GT(done[expected], 0) << expected << " never ran";
    }
  }
}

// A throw from the predicate or the disposer of remove_and_dispose_if loses no record: each one
// is either in the list or was handed to the disposer.
TEST(exceptions, remove_and_dispose_if_loses_no_record_whichever_call_throws) {
  // There are six records and three of them match. With one question for each record and one
  // disposal for each match that makes nine calls, so the last rounds run to the end without a
  // throw. This is why the test catches the exception and does not demand it.
  for (int at = 0; at < 12; ++at) {
    SCOPED_TRACE("throwing at call " + std::to_string(at));
    entry_shelf made;
    entries &l = made.make("1 2 1 3 5 1");
    thrower t;
    t.at = at;
    std::vector<const entry *> disposed;
    try {
      l.remove_and_dispose_if(
          [&t](const entry &e) {
            t.call();
            return e.key == 1;
          },
          [&t, &disposed](entry *e) {
            disposed.push_back(e); // handed over, even if the disposer then throws
            t.call();
          });
    } catch (const thrown &) {
    }
    ASSERT_EQ(well_linked(l.c_list()), static_cast<long>(l.size()));
    // Whatever was thrown and when, the records still listed and those handed over must add up to
    // the six that were made.
    EXPECT_EQ(l.size() + disposed.size(), made.records().size());
    for (const entry &e : made.records()) {
      bool gone = std::find(disposed.begin(), disposed.end(), &e) != disposed.end();
      // Exactly one of the two must hold: a record is linked, or it was handed to the disposer.
      EXPECT_NE(e.link.is_linked(), gone) << written(e);
    }
  }
}

// The sort holds its runs apart while it merges them: whichever call throws, on lists long
// enough for every stage (a run reversed, a short run extended, runs merged, the final walk),
// every record is back in the list once, with every link right both ways.
TEST(exceptions, a_sort_leaves_every_record_in_the_list_whichever_call_throws) {
  std::mt19937 random(22);
  std::string random_words;
  for (int i = 0; i < 70; ++i) {
    // Ten keys over seventy records give many equal ones. The condition leaves out the blank after
    // the last word.
    random_words += std::to_string(random() % 10) + (i < 69 ? " " : "");
  }
  const std::string inputs[] = {
      random_words,
      "9 8 7 6 5 4 3 2 1 0 9 8 7 6 5 4 3 2 1 0 5 5 4 4 3 3 9 8 7 6 5 4 3 2 1 0",
      "0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 3 1 2",
  };
  for (const std::string &input : inputs) {
    thrower counted;
    auto sort = [](entries &l, thrower &t) {
      l.sort([&t](const entry &a, const entry &b) {
        t.call();
        return a.key < b.key;
      });
    };
    {
      entry_shelf made;
      // Run once with a thrower that does not throw, to learn how many questions the sort asks
      // about this input. The loop below then makes each of them throw, on a new list.
      sort(made.make(input), counted);
    }
    for (int at = 0; at < counted.calls; ++at) {
      SCOPED_TRACE(input + ", throwing at call " + std::to_string(at));
      entry_shelf made;
      entries &l = made.make(input);
      thrower t;
      t.at = at;
      EXPECT_THROW(sort(l, t), thrown);
      // A sort removes nothing, so the number of linked records must be the number made. This is
      // stricter than the test above, which allows records that an operation has unlinked.
      ASSERT_EQ(well_linked(l.c_list()), static_cast<long>(made.records().size()));
      std::vector<const entry *> linked = places(l);
      std::sort(linked.begin(), linked.end());
      ASSERT_EQ(std::adjacent_find(linked.begin(), linked.end()), linked.end());
    }
  }
}

// ---- What the README promises ----

// A failed check in GoogleTest: the process ends with status 255, the message on standard
// output, which a death test does not read.
TEST(readme, a_failed_check_is_expected_with_exited_with_code_255) {
  // The statement runs in a process of its own, so the failed check ends that one and the test
  // goes on. The list is made inside the statement and exists in that process alone.
  EXPECT_EXIT(
      {
        entries l;
        l.pop_front();
      },
      testing::ExitedWithCode(255), "");
}

} // namespace
