// Sorting: order, stability, the calls of the predicate, and the checks.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"
#include "support/keyed_items.hpp"
#include "support/list_links.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Sorts s by key with count as aux.
void sort_by_key(list *l, counting *count) {
  expected_aux = count;
  count->strange_aux = 0;
  list_sort(l, by_key, count);
  EXPECT_EQ(count->strange_aux, 0) << "aux did not reach every call unchanged";
}

// A list of items with the given keys, in that order.
struct sample {
  explicit sample(const std::vector<int> &keys) : items(keys.size()) {
    list_init(&l);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      items[i].key = keys[i];
      items[i].position = static_cast<int>(i);
      list_push_back(&l, &items[i].elem);
    }
  }

  // (key, original position) in list order, after checking every link.
  std::vector<std::pair<int, int>> contents() const {
    walked_links walked = walk_links(l, items.size());
    EXPECT_EQ(walked.broken, "");
    std::vector<std::pair<int, int>> found;
    for (const list_elem *e : walked.elements) {
      found.emplace_back(item_of(e).key, item_of(e).position);
    }
    return found;
  }

  // What a stable sort must give.
  std::vector<std::pair<int, int>> expected() const {
    std::vector<std::pair<int, int>> order;
    for (const item &i : items) {
      order.emplace_back(i.key, i.position);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return order;
  }

  std::vector<item> items;
  list l{};
};

struct sort_case {
  const char *what;
  std::vector<int> keys;
  std::int64_t calls; // -1 where no exact number is stated
};

TEST(sort, sorts_stably_with_the_stated_calls) {
  std::vector<int> ascending(1000);
  for (int i = 0; i < 1000; ++i) {
    ascending[static_cast<std::size_t>(i)] = i;
  }
  std::vector<int> descending(ascending.rbegin(), ascending.rend());
  const sort_case cases[] = {
      {"empty", {}, 0},
      {"one element", {7}, 0},
      {"two in order", {1, 2}, 2},
      {"already sorted", ascending, std::int64_t{2} * (1000 - 1)},
      {"sorted with equal keys", {1, 1, 2, 2, 2, 3}, std::int64_t{2} * (6 - 1)},
      {"3 1 2: one pass", {3, 1, 2}, 7},
      {"3 2 1: two passes", {3, 2, 1}, 9},
      {"2a 1 2b", {2, 1, 2}, -1},
      {"reversed", descending, -1},
      {"all equal", std::vector<int>(50, 4), std::int64_t{2} * (50 - 1)},
      {"two runs", {5, 6, 7, 1, 2, 3}, -1},
      {"many equal keys", {3, 1, 3, 1, 2, 2, 3, 1, 1, 2, 3, 3, 2, 1}, -1},
  };
  for (const sort_case &c : cases) {
    SCOPED_TRACE(c.what);
    sample s(c.keys);
    counting count;
    sort_by_key(&s.l, &count);
    EXPECT_EQ(s.contents(), s.expected());
    if (c.calls >= 0) {
      EXPECT_EQ(count.calls, static_cast<std::uint64_t>(c.calls));
    }
  }
}

TEST(sort, random_lists_match_a_stable_sort) {
  std::mt19937 random(20261222);
  for (std::size_t length : {2U, 3U, 5U, 17U, 100U, 1000U, 4097U, 100000U}) {
    for (int distinct : {2, 16, 1 << 30}) {
      SCOPED_TRACE(std::to_string(length) + " elements, keys below " + std::to_string(distinct));
      std::vector<int> keys(length);
      std::uniform_int_distribution<int> key(0, distinct - 1);
      for (int &k : keys) {
        k = key(random);
      }
      sample s(keys);
      counting count;
      sort_by_key(&s.l, &count);
      ASSERT_EQ(s.contents(), s.expected());
    }
  }
}

// aux is the caller's: the sort neither reads it nor needs it to be anything in particular.
bool by_key_without_aux(const list_elem *a, const list_elem *b, void *aux) {
  EXPECT_EQ(aux, nullptr);
  return item_of(a).key < item_of(b).key;
}

TEST(sort, aux_may_be_null) {
  sample s({4, 2, 9, 1});
  list_sort(&s.l, by_key_without_aux, nullptr);
  EXPECT_EQ(s.contents(), s.expected());
}

// ---- Failed checks ----

const char *const result_check = "is_sorted (list_begin (list), list_end (list), less, aux)";

TEST(sort, argument_checks_come_first) {
  counting count;
  expected_aux = &count;
  expect_assertion([&] { list_sort(nullptr, by_key, &count); }, "list != NULL");
  expect_assertion([&] { list_sort(nullptr, nullptr, &count); }, "list != NULL");
  // Checked on every list, even one with nothing to sort.
  for (const std::vector<int> &keys : {std::vector<int>{}, {7}, {2, 1}}) {
    SCOPED_TRACE(testing::PrintToString(keys));
    sample s(keys);
    expect_assertion([&] { list_sort(&s.l, nullptr, &count); }, "less != NULL");
  }
}

// A predicate that answers true for equal keys must end, and with the result check whenever
// the result is not in order by it.
TEST(sort, a_predicate_that_is_not_strict_ends_with_the_result_check) {
  const std::vector<int> cases[] = {
      {5, 5}, {5, 5, 5}, {1, 1, 2, 2}, {3, 1, 3, 1, 3, 1, 2, 2, 2}, std::vector<int>(1000, 0)};
  for (const std::vector<int> &keys : cases) {
    SCOPED_TRACE(testing::PrintToString(keys));
    expect_assertion(
        [&] {
          sample s(keys);
          counting count;
          count.or_equal = true;
          sort_by_key(&s.l, &count);
        },
        result_check);
  }
}

TEST(sort, a_random_predicate_ends_too) {
  std::mt19937 random(7);
  std::vector<int> keys(5000);
  for (int &k : keys) {
    k = static_cast<int>(random() % 100);
  }
  finished child = run_in_child([&] {
    sample s(keys);
    list_sort(
        &s.l,
        [](const list_elem *, const list_elem *, void *aux) {
          return (*static_cast<std::mt19937 *>(aux))() % 2 == 0;
        },
        &random);
  });
  // Whatever the answers, the sort ends: with success only if the last scan agreed, otherwise
  // through one of the checks its manual names.
  const std::string possible[] = {"", "assertion `is_sorted (a0, a1b0, less, aux)' failed.",
                                  "assertion `is_sorted (a1b0, b1, less, aux)' failed.",
                                  "assertion `is_sorted (list_begin (list), list_end (list), "
                                  "less, aux)' failed."};
  EXPECT_EQ(child.status, child.output.empty() ? 0 : 255);
  EXPECT_NE(std::find(std::begin(possible), std::end(possible), child.output), std::end(possible))
      << child.output;
}

// A predicate that changes its answers between calls reaches the rescans before a merge.
struct scripted {
  std::vector<bool> answers;
  std::size_t next = 0;
};

bool by_script(const list_elem *, const list_elem *, void *aux) {
  auto *script = static_cast<scripted *>(aux);
  return script->next < script->answers.size() && script->answers[script->next++];
}

TEST(sort, merges_rescan_both_runs_first) {
  // 1 3 2 4: the runs [1, 3] and [2, 4] are found, then rescanned before the merge.
  expect_assertion(
      [] {
        sample s({1, 3, 2, 4});
        scripted script{{false, true, false, true}};
        list_sort(&s.l, by_script, &script);
      },
      "is_sorted (a0, a1b0, less, aux)");
  expect_assertion(
      [] {
        sample s({1, 3, 2, 4});
        scripted script{{false, true, false, false, true}};
        list_sort(&s.l, by_script, &script);
      },
      "is_sorted (a1b0, b1, less, aux)");
}

} // namespace
