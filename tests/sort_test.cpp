// Sorting: order, stability, the calls of the predicate, and the checks. What both sorts promise
// runs over both; each sort's own calls and structure are tested apart.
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
#include <list>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using sort_function = void(list *, list_less_cb *, void *);

// What a list holds after a sort: (key, position before the sort) first to last, as far as the
// links hold, and the first link found wrong.
struct order {
  std::vector<std::pair<int, int>> items;
  std::string broken; // empty when every link holds

  bool operator==(const order &other) const {
    return items == other.items && broken == other.broken;
  }
};

void PrintTo(const order &o, std::ostream *out) {
  *out << testing::PrintToString(o.items);
  if (!o.broken.empty()) {
    *out << " <" << o.broken << ">";
  }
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

  order contents() const {
    walked_links walked = walk_links(l, items.size());
    order found{{}, walked.broken};
    for (const list_elem *e : walked.elements) {
      found.items.emplace_back(item_of(e).key, item_of(e).position);
    }
    return found;
  }

  // What a stable sort must give.
  order expected() const {
    order sorted;
    for (const item &i : items) {
      sorted.items.emplace_back(i.key, i.position);
    }
    std::stable_sort(sorted.items.begin(), sorted.items.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    return sorted;
  }

  std::vector<item> items;
  list l{};
};

const char *const result_check = "is_sorted (list_begin (list), list_end (list), less, aux)";

// The keys 0 to count - 1, in order.
std::vector<int> ascending_keys(int count) {
  std::vector<int> keys(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    keys[static_cast<std::size_t>(i)] = i;
  }
  return keys;
}

// Keys of the shapes the fast sort treats apart: its runs, their reversal and their extension.
std::vector<int> shaped(const std::string &shape, std::size_t length, std::mt19937 &random) {
  std::vector<int> keys(length);
  for (std::size_t i = 0; i < length; ++i) {
    const int at = static_cast<int>(i);
    const int n = static_cast<int>(length);
    if (shape == "ascending") {
      keys[i] = at;
    } else if (shape == "descending") {
      keys[i] = n - at;
    } else if (shape == "equal") {
      keys[i] = 3;
    } else if (shape == "descending in equal pairs") {
      keys[i] = (n - at) / 2;
    } else if (shape == "organ pipe") {
      keys[i] = std::min(at, n - at);
    } else if (shape == "few distinct") {
      keys[i] = static_cast<int>(random() % 4);
    } else {
      keys[i] = static_cast<int>(random() % 1000000);
    }
  }
  return keys;
}

// Runs of the given lengths, each 0, 1, 2, ... (ascending) or the reverse (descending): every
// run ends where the next begins lower or, descending, higher.
std::vector<int> runs_of(const std::vector<std::size_t> &lengths, bool descending) {
  std::vector<int> keys;
  for (std::size_t length : lengths) {
    for (std::size_t i = 0; i < length; ++i) {
      keys.push_back(static_cast<int>(descending ? length - i : i));
    }
  }
  return keys;
}

// first, first + step, ... below end, then the keys given.
std::vector<int> stepping(int first, int end, int step, const std::vector<int> &then = {}) {
  std::vector<int> keys;
  for (int key = first; key < end; key += step) {
    keys.push_back(key);
  }
  keys.insert(keys.end(), then.begin(), then.end());
  return keys;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int> &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// ---- What both sorts promise ----

struct sort_under_test {
  const char *name;
  sort_function *sort;
  // Whether a predicate that calls every later element of a list less than every earlier one,
  // as one answering true for equal keys does on equal keys, ends with the result check.
  bool checks_one_descending_run;
  // The messages a predicate whose answers change between calls may end the sort with.
  std::vector<std::string> changing_answers_end;
};

void PrintTo(const sort_under_test &sort, std::ostream *out) {
  *out << sort.name;
}

class both_sorts : public testing::TestWithParam<sort_under_test> {
protected:
  void sort(list *l, list_less_cb *less, void *aux) const {
    GetParam().sort(l, less, aux);
  }
};

INSTANTIATE_TEST_SUITE_P(
    sorts, both_sorts,
    testing::Values(sort_under_test{"list_sort",
                                    list_sort,
                                    true,
                                    {"is_sorted (a0, a1b0, less, aux)",
                                     "is_sorted (a1b0, b1, less, aux)", result_check}},
                    sort_under_test{"list_sort_fast", list_sort_fast, false, {result_check}}),
    [](const testing::TestParamInfo<sort_under_test> &info) { return info.param.name; });

TEST_P(both_sorts, random_lists_match_a_stable_sort) {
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
      sort(&s.l, by_key, &count);
      ASSERT_EQ(s.contents(), s.expected());
    }
  }
}

TEST_P(both_sorts, shapes_and_sizes_match_a_stable_sort) {
  std::mt19937 random(20261225);
  const std::size_t lengths[] = {0, 1, 2, 3, 4, 15, 16, 17, 31, 32, 33, 100, 1000, 4097, 100000};
  const char *const shapes[] = {"random",
                                "few distinct",
                                "ascending",
                                "descending",
                                "equal",
                                "organ pipe",
                                "descending in equal pairs"};
  for (std::size_t length : lengths) {
    for (const char *shape : shapes) {
      SCOPED_TRACE(std::string(shape) + ", " + std::to_string(length) + " elements");
      sample s(shaped(shape, length, random));
      counting count;
      sort(&s.l, by_key, &count);
      ASSERT_EQ(s.contents(), s.expected());
    }
  }
}

// aux is the caller's: the sort neither reads it nor needs it to be anything in particular.
bool by_key_without_aux(const list_elem *a, const list_elem *b, void *aux) {
  EXPECT_EQ(aux, nullptr);
  return item_of(a).key < item_of(b).key;
}

TEST_P(both_sorts, aux_may_be_null) {
  sample s({4, 2, 9, 1});
  sort(&s.l, by_key_without_aux, nullptr);
  EXPECT_EQ(s.contents(), s.expected());
}

// Each check on its own; the order of the two is check_order_test's.
TEST_P(both_sorts, checks_the_list_and_less_on_every_list) {
  counting count;
  EXPECT_EQ(run_in_child([&] { sort(nullptr, by_key, &count); }), failed_with("list != NULL"));
  // Checked on every list, even one with nothing to sort.
  for (const std::vector<int> &keys : {std::vector<int>{}, {7}, {2, 1}}) {
    SCOPED_TRACE(testing::PrintToString(keys));
    sample s(keys);
    EXPECT_EQ(run_in_child([&] { sort(&s.l, nullptr, &count); }), failed_with("less != NULL"));
  }
}

// A predicate that answers true for equal keys must end, and with the result check whenever
// the result is not in order by it. The fast sort's last merge takes the least elements from the
// front and the greatest from the back and leaves the rest of one run between them; the last four
// lists put the one pair of equal neighbours where the front meets it, where the back does, in
// that rest, and where the rest meets the back.
TEST_P(both_sorts, a_predicate_that_is_not_strict_ends_with_the_result_check) {
  struct {
    std::vector<int> keys;
    bool one_descending_run; // by the predicate's answers: all keys equal
  } const cases[] = {
      {{5, 5}, true},
      {{5, 5, 5}, true},
      {std::vector<int>(1000, 0), true},
      {{1, 1, 2, 2}, false},
      {{3, 1, 3, 1, 3, 1, 2, 2, 2}, false},
      {runs_of({40, 40, 3, 17}, false), false},
      {joined(stepping(0, 64, 2), joined({1, 2}, stepping(3, 63, 2))), false},
      {joined(stepping(0, 64, 2), stepping(1, 61, 2, {62})), false},
      {joined(joined(stepping(0, 320, 20), joined({10, 30, 50, 70, 80}, stepping(90, 300, 20))),
              stepping(-140, 0, 10, {5, 7})),
       false},
      {joined(stepping(0, 780, 20), {35,  185, 205, 215, 225, 245, 255, 325, 355, 375,
                                     380, 475, 505, 525, 565, 605, 635, 675, 695, 755}),
       false},
  };
  for (const auto &c : cases) {
    if (c.one_descending_run && !GetParam().checks_one_descending_run) {
      continue;
    }
    SCOPED_TRACE(testing::PrintToString(c.keys));
    EXPECT_EQ(run_in_child([&] {
                sample s(c.keys);
                counting count;
                count.or_equal = true;
                sort(&s.l, by_key, &count);
              }),
              failed_with(result_check));
  }
}

TEST_P(both_sorts, a_random_predicate_ends_too) {
  std::mt19937 random(7);
  std::vector<int> keys(5000);
  for (int &k : keys) {
    k = static_cast<int>(random() % 100);
  }
  finished child = run_in_child([&] {
    sample s(keys);
    sort(
        &s.l,
        [](const list_elem *, const list_elem *, void *aux) {
          return (*static_cast<std::mt19937 *>(aux))() % 2 == 0;
        },
        &random);
  });
  // Whatever the answers, the sort ends: with success only if the last scan agreed, otherwise
  // through one of the checks its manual names.
  std::vector<std::string> possible{""};
  for (const std::string &condition : GetParam().changing_answers_end) {
    possible.push_back("assertion `" + condition + "' failed.");
  }
  EXPECT_EQ(child.status, child.output.empty() ? 0 : 255);
  EXPECT_NE(std::find(possible.begin(), possible.end(), child.output), possible.end())
      << child.output;
}

// ---- list_sort's own: its calls and passes ----

struct sort_case {
  const char *what;
  std::vector<int> keys;
  std::int64_t calls; // -1 where no exact number is stated
};

TEST(sort, sorts_stably_with_the_stated_calls) {
  const std::vector<int> ascending = ascending_keys(1000);
  const std::vector<int> descending(ascending.rbegin(), ascending.rend());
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
    list_sort(&s.l, by_key, &count);
    EXPECT_EQ(s.contents(), s.expected());
    if (c.calls >= 0) {
      EXPECT_EQ(count.calls, static_cast<std::uint64_t>(c.calls));
    }
  }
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
  EXPECT_EQ(run_in_child([] {
              sample s({1, 3, 2, 4});
              scripted script{{false, true, false, true}};
              list_sort(&s.l, by_script, &script);
            }),
            failed_with("is_sorted (a0, a1b0, less, aux)"));
  EXPECT_EQ(run_in_child([] {
              sample s({1, 3, 2, 4});
              scripted script{{false, true, false, false, true}};
              list_sort(&s.l, by_script, &script);
            }),
            failed_with("is_sorted (a1b0, b1, less, aux)"));
}

// ---- list_sort_fast's own: its runs and their cost ----

// Runs just shorter and longer than the extension's 16, ascending and descending, with equal
// keys across runs.
TEST(sort_fast, runs_of_every_length_around_the_extension_match_a_stable_sort) {
  for (bool descending : {false, true}) {
    for (std::size_t length = 1; length <= 40; ++length) {
      SCOPED_TRACE(std::to_string(length) + (descending ? " descending" : " ascending"));
      for (std::size_t followed_by : {std::size_t{1}, std::size_t{7}, length, std::size_t{40}}) {
        sample s(runs_of({length, followed_by, length, 3, length}, descending));
        counting count;
        list_sort_fast(&s.l, by_key, &count);
        ASSERT_EQ(s.contents(), s.expected());
      }
    }
  }
}

// Run lengths that keep the run stack as high as it gets: each no longer than half the one
// before, so no merge happens until the end.
TEST(sort_fast, runs_that_halve_in_length_match_a_stable_sort) {
  std::vector<std::size_t> lengths;
  for (std::size_t length = std::size_t{1} << 16; length >= 16; length /= 2) {
    lengths.push_back(length);
  }
  for (bool descending : {false, true}) {
    sample s(runs_of(lengths, descending));
    counting count;
    list_sort_fast(&s.l, by_key, &count);
    ASSERT_EQ(s.contents(), s.expected());
  }
}

TEST(sort_fast, a_list_that_is_one_run_costs_one_call_per_neighbouring_pair) {
  const std::vector<int> ascending = ascending_keys(1000);
  const std::vector<int> descending(ascending.rbegin(), ascending.rend());
  const sort_case cases[] = {
      {"empty", {}, 0},
      {"one element", {7}, 0},
      {"two in order", {1, 2}, 1},
      {"two reversed", {2, 1}, 1},
      {"ascending", ascending, 999},
      {"all equal", std::vector<int>(50, 4), 49},
      {"ascending with equal keys", {1, 1, 2, 2, 2, 3}, 5},
      {"strictly descending", descending, 999},
  };
  for (const sort_case &c : cases) {
    SCOPED_TRACE(c.what);
    sample s(c.keys);
    counting count;
    list_sort_fast(&s.l, by_key, &count);
    EXPECT_EQ(s.contents(), s.expected());
    EXPECT_EQ(count.calls, static_cast<std::uint64_t>(c.calls));
  }
}

// Inputs whose runs, once taken, lie wholly before or after one another, and so join without a
// merge: the sort then costs about the scan, the extension and the final check, a few calls per
// element, where merging the runs would cost about log2 of their count more.
// - Strictly descending keys, each sixteenth repeated: every run of 16 stops at a key equal to
//   its last and takes it along, right after its equal, so each lies wholly below the one before.
// - Descending blocks of 8, each block above the one before: every run of 8 is extended to 16 by
//   the next block, and each lies wholly above the one before.
TEST(sort_fast, runs_that_lie_wholly_before_or_after_each_other_join_without_a_merge) {
  std::vector<int> below;
  for (int j = 0; below.size() < 100000; ++j) {
    below.push_back(200000 - j);
    if (j % 16 == 15) {
      below.push_back(200000 - j);
    }
  }
  std::vector<int> above;
  for (int block = 0; above.size() < 100000; ++block) {
    for (int key = 8 * block + 7; key >= 8 * block; --key) {
      above.push_back(key);
    }
  }
  const std::pair<const char *, const std::vector<int> &> cases[] = {
      {"descending, each sixteenth repeated", below}, {"descending blocks of 8, rising", above}};
  for (const auto &[what, keys] : cases) {
    SCOPED_TRACE(what);
    sample s(keys);
    counting count;
    list_sort_fast(&s.l, by_key, &count);
    EXPECT_EQ(s.contents(), s.expected());
    EXPECT_LE(count.calls, 5 * static_cast<std::uint64_t>(keys.size()));
  }
}

// Keys (n - 1 - i) / group: descending, each key group times but the first, which stands alone
// when n is not a multiple of group.
std::vector<int> descending_in_groups(int n, int group) {
  std::vector<int> keys(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    keys[static_cast<std::size_t>(i)] = (n - 1 - i) / group;
  }
  return keys;
}

// list_sort_fast's calls of less on a list of keys, whose result must be a stable sort's.
std::uint64_t calls_of_a_fast_sort(const std::vector<int> &keys) {
  sample s(keys);
  counting count;
  list_sort_fast(&s.l, by_key, &count);
  EXPECT_EQ(s.contents(), s.expected());
  return count.calls;
}

// Shapes the sort adapts to, each a few calls of less per element where merging every run would
// cost about log2 of their count more; the result stable all the same.
// - Strictly descending runs of 16, each ending on the key the next one begins with: one
//   descending run, its equal neighbours kept in their order.
// - Descending blocks of 16, each block's greatest key its successor's least: each block a run,
//   reversed, joined to the next as the later run's first is not less than the earlier's last.
// - Keys (n - 1 - i) / 2, descending with equal neighbours, the first key alone when n is odd;
//   and the same keys between two other runs, where the scan from the front alone finds them.
TEST(sort_fast, the_shapes_it_adapts_to_cost_a_few_calls_per_element) {
  std::vector<int> meeting;
  for (int run = 0; meeting.size() < 100000; ++run) {
    for (int key = 200000 - 15 * run; key > 200000 - 15 * run - 16; --key) {
      meeting.push_back(key);
    }
  }
  // The same keys as a run between two others: a run the front's scan finds after the first.
  std::vector<int> between = {-1, 1000000};
  const std::vector<int> pairs = descending_in_groups(100000, 2);
  between.insert(between.end(), pairs.begin(), pairs.end());
  between.insert(between.end(), {-1, 1000000});
  std::vector<int> blocks;
  for (int block = 0; blocks.size() < 100000; ++block) {
    for (int key = 15 * block + 15; key >= 15 * block; --key) {
      blocks.push_back(key);
    }
  }
  const std::pair<const char *, std::vector<int>> cases[] = {
      {"descending runs of 16 meeting at equal keys", meeting},
      {"descending blocks of 16 meeting at equal keys", blocks},
      {"(n - 1 - i) / 2, n even", descending_in_groups(100000, 2)},
      {"(n - 1 - i) / 2, n odd", descending_in_groups(100001, 2)},
      {"(n - 1 - i) / 2 between two other runs", between},
  };
  for (const auto &[what, keys] : cases) {
    SCOPED_TRACE(what);
    EXPECT_LE(calls_of_a_fast_sort(keys), 3 * static_cast<std::uint64_t>(keys.size()));
  }
}

// Descending with equal neighbours costs the same per element whether the first key stands alone
// (n odd) or not, at every length: within a tenth of the figure at 100,000.
TEST(sort_fast, descending_pairs_cost_the_same_per_element_at_odd_and_even_lengths) {
  auto per_element = [](int n) {
    return static_cast<double>(calls_of_a_fast_sort(descending_in_groups(n, 2))) / n;
  };
  const double even = per_element(100000);
  for (int n : {99999, 100001, 1000001}) {
    SCOPED_TRACE(n);
    const double found = per_element(n);
    EXPECT_LE(found, 1.1 * even);
    EXPECT_GE(found, even / 1.1);
  }
}

// Descending keys with equal neighbours, in pairs and in threes, at every length up to 80: the
// scans from the front and the back meet at every place in a group of equals and between
// groups, and the runs they found join there in order.
TEST(sort_fast, descending_keys_with_equal_neighbours_join_wherever_the_two_scans_meet) {
  for (int group : {2, 3}) {
    for (int n = 1; n <= 80; ++n) {
      SCOPED_TRACE(std::to_string(n) + " keys in groups of " + std::to_string(group));
      EXPECT_LE(calls_of_a_fast_sort(descending_in_groups(n, group)),
                2 * static_cast<std::uint64_t>(n));
    }
  }
}

// Four runs of 16 to 31 elements, none joining the next in order. Their keys, of four values,
// put equal keys where each merge's front meets the rest of a run and where that rest meets
// its back, with either run used up first at either end.
TEST(sort_fast, merges_keep_equal_keys_in_order_at_every_seam) {
  std::mt19937 random(20270102);
  for (int round = 0; round < 400; ++round) {
    std::vector<int> keys;
    for (int run = 0; run < 4; ++run) {
      std::vector<int> part(16 + random() % 16);
      for (int &key : part) {
        key = static_cast<int>(random() % 4);
      }
      std::sort(part.begin(), part.end());
      // Each run from 0 to 3, so that the next begins below its end and none joins in order.
      part.front() = 0;
      part.back() = 3;
      keys.insert(keys.end(), part.begin(), part.end());
    }
    SCOPED_TRACE(testing::PrintToString(keys));
    calls_of_a_fast_sort(keys);
  }
}

// On random keys at most a tenth more calls than std::list::sort makes on the same keys, the
// final check's n - 1 included, once the list is long enough for those to weigh little.
TEST(sort_fast, random_keys_cost_about_the_calls_of_std_list_sort) {
  std::mt19937 random(3);
  for (std::size_t length : {10000U, 100000U}) {
    SCOPED_TRACE(length);
    std::vector<int> keys = shaped("random", length, random);
    std::uint64_t std_calls = 0;
    std::list<int> peer(keys.begin(), keys.end());
    peer.sort([&std_calls](int a, int b) {
      ++std_calls;
      return a < b;
    });
    sample s(keys);
    counting count;
    list_sort_fast(&s.l, by_key, &count);
    EXPECT_LE(static_cast<double>(count.calls), 1.1 * static_cast<double>(std_calls));
  }
}

} // namespace
