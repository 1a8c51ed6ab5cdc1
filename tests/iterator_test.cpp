// The iterators: walks both ways, <algorithm>, checked steps off the ends, the conversion to
// const, and (C++20) the ranges concepts.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"
#include "support/keyed_items.hpp"
#include "support/layer_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#if __cplusplus >= 202002L
#include <concepts>
#include <ranges>
#endif

namespace {

using items = sentlist::list_of<&item::elem>;
using item_view = sentlist::view<&item::elem>;

using iterator = item_view::iterator;
using const_iterator = item_view::const_iterator;
static_assert(std::is_same_v<std::iterator_traits<iterator>::iterator_category,
                             std::bidirectional_iterator_tag>);
static_assert(std::is_same_v<decltype(*std::declval<const_iterator>()), const item &>);
static_assert(std::is_convertible_v<iterator, const_iterator>);
// One way only: letting a const_iterator become an iterator would give write access to records
// reached through a const walk.
static_assert(!std::is_convertible_v<const_iterator, iterator>);

#if __cplusplus >= 202002L
static_assert(std::bidirectional_iterator<iterator>);
static_assert(std::bidirectional_iterator<const_iterator>);
static_assert(std::ranges::bidirectional_range<item_view>);
static_assert(std::ranges::bidirectional_range<items>);
static_assert(std::ranges::common_range<item_view>);
#endif

// ---- A range of records ----

TEST(iterator, walks_both_ways_and_works_with_algorithms) {
  shelf made;
  items &l = made.make("3 1 4 1b 5");
  EXPECT_EQ(contents(l), "3 1 4 1b 5");
  std::string backward;
  for (auto at = l.rbegin(); at != l.rend(); ++at) {
    backward += written(*at);
  }
  EXPECT_EQ(backward, "51b413");
  // The postfix steps move the iterator and give where it was.
  auto at = l.begin();
  EXPECT_EQ(at++, l.begin());
  EXPECT_EQ(at, std::next(l.begin()));
  EXPECT_EQ(at--, std::next(l.begin()));
  EXPECT_EQ(at, l.begin());
  auto four = std::find_if(l.begin(), l.end(), [](const item &i) { return i.key == 4; });
  // ASSERT rather than EXPECT: the next check reads through the iterator, and reading at the end
  // ends the process.
  ASSERT_NE(four, l.end());
  EXPECT_EQ(four->key, 4);
  EXPECT_EQ(std::count_if(l.cbegin(), l.cend(), [](const item &i) { return i.key == 1; }), 2);
  EXPECT_EQ(std::distance(l.begin(), l.end()), 5);
  EXPECT_EQ(l.size(), 5U);
  std::vector<int> keys = {3, 1, 4, 1, 5};
  // The form that takes both ends of both ranges also fails when the lengths differ, so neither
  // walk runs past the shorter one.
  EXPECT_TRUE(std::equal(l.begin(), l.end(), keys.begin(), keys.end(),
                         [](const item &i, int key) { return i.key == key; }));
  auto by_key = [](const item &a, const item &b) { return a.key < b.key; };
  EXPECT_FALSE(std::is_sorted(l.begin(), l.end(), by_key));
  l.sort(by_key);
  EXPECT_TRUE(std::is_sorted(l.begin(), l.end(), by_key));
  // Equal keys keep their order through the sort: 1 stood before 1b and still does.
  EXPECT_EQ(contents(l), "1 1b 3 4 5");
  // The view of the same C list shows the same records.
  item_view same(l.c_list());
  EXPECT_EQ(contents(same), "1 1b 3 4 5");
  // The same address, not merely the same key: the view shows the list's own records and holds no
  // copies.
  EXPECT_EQ(&same.front(), &l.front());
}

// ---- Misuse still ends the process with the library's message ----

TEST(iterator, stepping_off_the_ends_is_checked) {
  // Each case gets a list of one record, 1, and condition is the text of the check expected to
  // fail.
  struct misuse {
    const char *what;
    void (*step)(items &);
    const char *condition;
  };
  const misuse cases[] = {
      {"past the end", [](items &l) { ++l.end(); }, "is_head (elem) || is_interior (elem)"},
      {"back past the head",
       [](items &l) {
         // With one record the first step back reaches the head, which is allowed; the second
         // starts there, and the head is neither interior nor tail.
         auto at = l.begin();
         --at; // the head sentinel, where a backward walk ends
         --at;
       },
       "is_interior (elem) || is_tail (elem)"},
      {"reading at the end", [](items &l) { std::printf("%d", l.end()->key); },
       "is_interior (elem)"},
      {"reading at the head", [](items &l) { std::printf("%d", l.rend()->key); },
       "is_interior (elem)"},
      {"erasing a record that was never linked",
       [](items &l) {
         // Value-initialised, so its links are null and not leftover stack bytes, which might pass
         // for those of a linked record.
         item loose{};
         l.erase(items::s_iterator_to(loose));
       },
       "is_interior (elem)"},
      {"a default iterator", [](items &) { ++items::iterator(); },
       "is_head (elem) || is_interior (elem)"},
      {"erasing the end", [](items &l) { l.erase(l.end()); }, "is_interior (elem)"},
      {"popping an empty list",
       [](items &l) {
         // Takes the only record, so that the second pop is the one that meets an empty list.
         l.pop_front();
         l.pop_front();
       },
       "!list_empty (list)"},
  };
  for (const misuse &c : cases) {
    SCOPED_TRACE(c.what);
    expect_assertion(
        [&c] {
          // Made inside the callable, so each case starts from a fresh list.
          shelf made;
          c.step(made.make("1"));
        },
        c.condition);
  }
}

// ---- Ranges (C++20) ----

#if __cplusplus >= 202002L
static_assert(std::ranges::bidirectional_range<entries>);
static_assert(std::ranges::bidirectional_range<const entries>);
static_assert(std::ranges::common_range<entries>);
// A list has no room for a count, so size() has to walk. sized_range promises constant time, and a
// range that claimed it would have algorithms call size() freely.
static_assert(!std::ranges::sized_range<items> && !std::ranges::sized_range<const items>);
static_assert(!std::ranges::sized_range<item_view> && !std::ranges::sized_range<entries>);
// The list unlinks its records when it goes, so its iterators must not outlive it; a view only
// refers to a C list, so its iterators stay good after the view has gone.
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
  // The temporary view is gone by the next line; found stays valid because the C list behind it is
  // still there. The projection compares each record's key with 2.
  auto found = std::ranges::find(item_view(l.c_list()), 2, &item::key);
  EXPECT_EQ(found->key, 2);
  EXPECT_FALSE(std::ranges::empty(l));
}
#endif

} // namespace
