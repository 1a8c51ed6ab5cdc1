// The C++ layer: typed records, checked iterators, ranges, callables as predicates, and the
// records that cannot be copied.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <deque>
#include <iterator>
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

struct item {
  int key;
  char tag; // tells equal keys apart
  list_elem elem;
  list_elem other; // a second link, for a second list
};

using items = sentlist::list_of<&item::elem>;
using item_view = sentlist::view<&item::elem>;

// ---- What the types promise ----

static_assert(std::is_same_v<
              decltype(sentlist::record_of<&item::elem>(std::declval<list_elem *>())), item *>);
static_assert(
    std::is_same_v<decltype(sentlist::record_of<&item::elem>(std::declval<const list_elem *>())),
                   const item *>);
static_assert(std::is_same_v<sentlist::record_t<&item::other>, item>);

// The C list: two sentinels and nothing else, made empty by list_init, never copied or moved.
static_assert(std::is_standard_layout_v<list>);
static_assert(sizeof(list) == 2 * sizeof(list_elem));
static_assert(std::is_trivially_default_constructible_v<list>);
static_assert(!std::is_copy_constructible_v<list> && !std::is_move_constructible_v<list>);
static_assert(!std::is_copy_assignable_v<list> && !std::is_move_assignable_v<list>);
static_assert(std::is_standard_layout_v<list_elem> && sizeof(list_elem) == 2 * sizeof(void *));
static_assert(std::is_trivially_copyable_v<list_elem>);
static_assert(!std::is_copy_constructible_v<items> && !std::is_move_constructible_v<items>);

using iterator = item_view::iterator;
using const_iterator = item_view::const_iterator;
static_assert(std::is_same_v<std::iterator_traits<iterator>::iterator_category,
                             std::bidirectional_iterator_tag>);
static_assert(std::is_same_v<decltype(*std::declval<const_iterator>()), const item &>);
static_assert(std::is_convertible_v<iterator, const_iterator>);
static_assert(!std::is_convertible_v<const_iterator, iterator>);

#if __cplusplus >= 202002L
static_assert(std::bidirectional_iterator<iterator>);
static_assert(std::bidirectional_iterator<const_iterator>);
static_assert(std::ranges::bidirectional_range<item_view>);
static_assert(std::ranges::bidirectional_range<items>);
static_assert(std::ranges::common_range<item_view>);
#endif

TEST(version, is_the_projects) {
  EXPECT_EQ(SENTLIST_VERSION_MAJOR, EXPECTED_VERSION_MAJOR);
  EXPECT_EQ(SENTLIST_VERSION_MINOR, EXPECTED_VERSION_MINOR);
  EXPECT_EQ(SENTLIST_VERSION_PATCH, EXPECTED_VERSION_PATCH);
}

// Items written as key and tag, "1a 2 3b"; they live as long as the shelf.
class shelf {
public:
  items &make(const std::string &written) {
    items &made = lists_.emplace_back();
    for (std::size_t at = 0; at < written.size();) {
      std::size_t end = written.find(' ', at);
      end = end == std::string::npos ? written.size() : end;
      made.push_back(add(written.substr(at, end - at)));
      at = end + 1;
    }
    return made;
  }

  item &add(const std::string &word) {
    item &made = items_.emplace_back();
    made.key = word[0] - '0';
    made.tag = word.size() > 1 ? word[1] : ' ';
    return made;
  }

private:
  std::deque<items> lists_;
  std::deque<item> items_;
};

std::string written(const item &i) {
  std::string word(1, static_cast<char>('0' + i.key));
  if (i.tag != ' ') {
    word.push_back(i.tag);
  }
  return word;
}

template <typename Range>
std::string contents(const Range &range) {
  std::string words;
  for (const item &i : range) {
    if (!words.empty()) {
      words.push_back(' ');
    }
    words.append(written(i));
  }
  return words;
}

// ---- A range of records ----

TEST(view, walks_both_ways_and_works_with_algorithms) {
  shelf made;
  items &l = made.make("3 1 4 1b 5");
  EXPECT_EQ(contents(l), "3 1 4 1b 5");
  std::string backward;
  for (auto at = l.rbegin(); at != l.rend(); ++at) {
    backward += written(*at);
  }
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
  l.sort(by_key);
  EXPECT_TRUE(std::is_sorted(l.begin(), l.end(), by_key));
  EXPECT_EQ(contents(l), "1 1b 3 4 5");
  // The view of the same C list shows the same records.
  item_view same(l.c_list());
  EXPECT_EQ(contents(same), "1 1b 3 4 5");
  EXPECT_EQ(&same.front(), &l.front());
}

TEST(view, changes_at_iterators_and_ends) {
  shelf made;
  items &l = made.make("1 2 3");
  item &nine = made.add("9");
  auto at = l.insert(std::next(l.begin()), nine);
  EXPECT_EQ(&*at, &nine);
  EXPECT_EQ(contents(l), "1 9 2 3");
  EXPECT_EQ(l.iterator_to(nine), at);
  // Removing while walking: erase hands back the successor.
  for (auto e = l.begin(); e != l.end();) {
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
  to.splice(to.end(), from.begin(), from.end());
  EXPECT_EQ(contents(to), "1 7 8 9");
  EXPECT_TRUE(from.empty());
  to.reverse();
  EXPECT_EQ(contents(to), "9 8 7 1");
}

TEST(view, a_record_can_be_in_two_lists_through_two_links) {
  shelf made;
  items &by_elem = made.make("1 2 3");
  sentlist::list_of<&item::other> by_other;
  for (item &i : by_elem) {
    by_other.push_front(i);
  }
  EXPECT_EQ(contents(by_elem), "1 2 3");
  EXPECT_EQ(contents(by_other), "3 2 1");
}

// ---- Misuse still ends the process with the library's message ----

TEST(view, stepping_off_the_ends_is_checked) {
  struct misuse {
    const char *what;
    void (*step)(items &);
    const char *condition;
  };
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

struct asked {
  calls *log;
};

bool c_less(const list_elem *a, const list_elem *b, void *aux) {
  const item &x = *sentlist::record_of<&item::elem>(a);
  const item &y = *sentlist::record_of<&item::elem>(b);
  static_cast<asked *>(aux)->log->emplace_back(written(x), written(y));
  return x.key < y.key;
}

TEST(view, a_capturing_lambda_is_asked_exactly_what_the_c_predicate_is) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string words;
    for (std::size_t n = random() % 12; n > 0; --n) {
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

    list_max(&c_list.c_list(), c_less, &c_aux);
    EXPECT_EQ(cpp_list.max(lambda),
              cpp_list.empty()
                  ? nullptr
                  : &*std::max_element(cpp_list.begin(), cpp_list.end(),
                                       [](const item &x, const item &y) { return x.key < y.key; }));
    list_min(&c_list.c_list(), c_less, &c_aux);
    cpp_list.min(lambda);
    list_sort(&c_list.c_list(), c_less, &c_aux);
    cpp_list.sort(lambda);
    item &c_new = made.add("2+");
    item &cpp_new = made.add("2+");
    list_insert_ordered(&c_list.c_list(), &c_new.elem, c_less, &c_aux);
    cpp_list.insert_ordered(cpp_new, lambda);
    items &c_dups = made.make("");
    items &cpp_dups = made.make("");
    list_unique(&c_list.c_list(), &c_dups.c_list(), c_less, &c_aux);
    cpp_list.unique(lambda, cpp_dups);
    c_list.push_back(made.add("2="));
    cpp_list.push_back(made.add("2="));
    list_unique(&c_list.c_list(), nullptr, c_less, &c_aux);
    cpp_list.unique(lambda);

    EXPECT_EQ(by_lambda, by_c);
    EXPECT_EQ(contents(cpp_list), contents(c_list));
    EXPECT_EQ(contents(cpp_dups), contents(c_dups));
  }
}

TEST(view, min_and_max_of_an_empty_list_are_null) {
  items l;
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
  auto by_key = [](const item &a, const item &b) { return a.key < b.key; };
  EXPECT_EQ(written(*l.max(by_key)), "5a");
  EXPECT_EQ(written(*l.min(by_key)), "1a");
}

// ---- The failure path ----

TEST(failure, reaches_a_wide_oriented_standard_output) {
  finished child = run_in_child([] {
    // The stream is made afresh, so that it takes the orientation of its first use.
    if (std::freopen("/dev/stdout", "w", stdout) == nullptr || std::fwide(stdout, 1) <= 0) {
      std::abort();
    }
    std::fwprintf(stdout, L"wide ");
    list_front(nullptr);
  });
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "wide assertion `list != NULL' failed.");
}

TEST(failure, a_hook_that_fails_a_check_ends_with_the_first_message) {
  finished child = run_in_child([] {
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
