// Ordered insertion, neighbour de-duplication, least and greatest element.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"
#include "support/keyed_items.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The pool makes the records and lists, and the counter goes to the library as the comparison's
// extra argument, so a test can check how many comparisons a call made as well as its result.
class ordered : public ::testing::Test {
protected:
  item_pool items;
  counting count;
};

TEST_F(ordered, insert_ordered_goes_after_equal_keys) {
  struct {
    const char *before;
    const char *inserted;
    const char *after;
    // The new key is compared with each element until it is less than one. For "2" into "1 2a 3"
    // that is no, no, yes: three calls, and it goes in ahead of the 3, so after the equal 2a. In
    // the unsorted row, 4 is less than 5 at once, so one call settles it.
    int calls;
  } const cases[] = {
      {"", "5", "5", 0},
      {"1 2a 3", "2", "1 2a 2 3", 3},
      {"1 2 3", "0", "0 1 2 3", 1},
      {"1 2 3", "9", "1 2 3 9", 3},
      {"4a 4b", "4c", "4a 4b 4c", 2},
      {"5 1 9 0", "4", "4 5 1 9 0", 1}, // unsorted: only ahead of the first greater one
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.inserted);
    // The counter adds up over calls, so it must be cleared for each row.
    count = {};
    list *l = items.make(c.before);
    list_insert_ordered(l, items.add(c.inserted), by_key, &count);
    EXPECT_EQ(contents(l), c.after);
    EXPECT_EQ(count.calls, c.calls);
  }
}

TEST_F(ordered, unique_moves_neighbouring_duplicates_in_order) {
  struct {
    const char *before;
    const char *duplicates_before;
    const char *after;
    const char *duplicates_after;
    // Two keys are equal when neither is less than the other, so a pair costs one call if it rises
    // and two otherwise. "1 1b 2 1c" takes 2 for 1 and 1b, 1 for 1 and 2, and 2 for 2 and 1c: 5 in
    // all. 1c stays, as its neighbour is 2.
    int calls;
  } const cases[] = {
      {"", "", "", "", 0},
      {"7", "", "7", "", 0},
      {"1 1b 2 1c", "", "1 2 1c", "1b", 5},
      {"1a 1b 1c", "9", "1a", "9 1b 1c", 4},
      {"1 2 3", "", "1 2 3", "", 2},
      {"3 2 1", "", "3 2 1", "", 4},
      {"2a 2b 1a 1b 1c 2c", "", "2a 1a 2c", "2b 1b 1c", 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.before);
    count = {};
    list *l = items.make(c.before);
    // May already hold elements: the duplicates go after them, as the 9 in the second list shows.
    list *duplicates = items.make(c.duplicates_before);
    list_unique(l, duplicates, by_key, &count);
    EXPECT_EQ(contents(l), c.after);
    EXPECT_EQ(contents(duplicates), c.duplicates_after);
    EXPECT_EQ(count.calls, c.calls);
  }
}

TEST_F(ordered, unique_without_a_duplicate_list_only_unlinks) {
  list *l = items.make("1a 1b 2");
  list_elem *a = list_begin(l);
  // All three are fetched before the call, since b can no longer be reached through the list
  // afterwards.
  list_elem *b = list_next(a);
  list_elem *two = list_next(b);
  list_unique(l, nullptr, by_key, &count);
  EXPECT_EQ(contents(l), "1a 2");
  // With no list to take it, the duplicate is left with its old links, as after list_remove.
  EXPECT_EQ(b->prev, a);
  EXPECT_EQ(b->next, two);
}

TEST_F(ordered, max_and_min_give_the_first_of_the_extremes) {
  struct {
    const char *items;
    const char *max;
    const char *min;
  } const cases[] = {
      {"2 5a 5b", "5a", "2"},   {"3 1a 1b", "3", "1a"},   {"4", "4", "4"},
      {"1a 1b 1c", "1a", "1a"}, {"5a 1 5b 0", "5a", "0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.items);
    list *l = items.make(c.items);
    // Each element after the first is compared once with the best so far, so "2 5a 5b" takes two
    // calls. A tie keeps the earlier one, hence 5a. The rows are never empty, so this is not
    // negative.
    const int after_first = static_cast<int>(list_size(l)) - 1;
    count = {};
    EXPECT_EQ(written(list_max(l, by_key, &count)), c.max);
    EXPECT_EQ(count.calls, after_first);
    count = {};
    EXPECT_EQ(written(list_min(l, by_key, &count)), c.min);
    EXPECT_EQ(count.calls, after_first);
  }
  list *empty = items.make("");
  // An empty list has no extreme and gives its tail, so a caller must compare with list_end before
  // treating the result as a record.
  EXPECT_EQ(list_max(empty, by_key, &count), list_end(empty));
  EXPECT_EQ(list_min(empty, by_key, &count), list_end(empty));
}

// ---- Against a model over keys ----

TEST_F(ordered, random_operations_agree_with_a_model) {
  // The fixed seed makes each run use the same operations, so a failure can be repeated.
  std::mt19937 random(4);
  for (int round = 0; round < 200; ++round) {
    list *l = items.make("");
    list *duplicates = items.make("");
    std::vector<int> model;
    std::vector<int> model_duplicates;
    std::size_t length = random() % 40;
    for (std::size_t i = 0; i < length; ++i) {
      // Ten keys for up to 39 elements, so equal keys come up often.
      int key = static_cast<int>(random() % 10);
      list_insert_ordered(l, items.add(std::to_string(key)), by_key, &count);
      // upper_bound gives the place after any equal keys, the same rule as list_insert_ordered. It
      // needs a sorted model, so this loop has to come before the one that appends unsorted keys.
      model.insert(std::upper_bound(model.begin(), model.end(), key), key);
    }
    // Unsorted stretches too, so that unique meets equal keys that are not neighbours.
    for (std::size_t i = 0; i < length / 2; ++i) {
      int key = static_cast<int>(random() % 10);
      list_push_back(l, items.add(std::to_string(key)));
      model.push_back(key);
    }
    auto keys = [](list *of) {
      std::vector<int> found;
      for (list_elem *e = list_begin(of); e != list_end(of); e = list_next(e)) {
        found.push_back(item_of(e).key);
      }
      return found;
    };
    ASSERT_EQ(keys(l), model);
    // Walks from the front by the model's index. For an empty list the index is 0 and the walk
    // does not move, so it returns the tail, which is what list_max and list_min give there.
    auto elem_at = [l](std::ptrdiff_t index) {
      list_elem *e = list_begin(l);
      for (; index > 0; --index) {
        e = list_next(e);
      }
      return e;
    };
    // Both sides pick the first of equal extremes. Elements are compared by address, so a later
    // one with the same key would be caught.
    EXPECT_EQ(list_max(l, by_key, &count),
              elem_at(std::max_element(model.begin(), model.end()) - model.begin()));
    EXPECT_EQ(list_min(l, by_key, &count),
              elem_at(std::min_element(model.begin(), model.end()) - model.begin()));
    std::vector<int> kept;
    for (int key : model) {
      // Compares with the last key kept, so a run such as 2 2 2 keeps one and moves two, while 2 1
      // 2 keeps all three.
      if (!kept.empty() && kept.back() == key) {
        model_duplicates.push_back(key);
      } else {
        kept.push_back(key);
      }
    }
    // Changes the list, so it has to follow the checks of max and min, which index into the full
    // model.
    list_unique(l, duplicates, by_key, &count);
    ASSERT_EQ(keys(l), kept);
    ASSERT_EQ(keys(duplicates), model_duplicates);
  }
}

// ---- Failed checks ----

// Each check on its own, on lists of every length that matters; the order of the checks is
// check_order_test's.
TEST_F(ordered, each_check_fails_on_its_own) {
  list *l = items.make("1 2");
  list *one = items.make("1");
  list *empty = items.make("");
  // Not in any list, so that the missing comparison is the only fault in the insertion below.
  list_elem *loose = items.add("5");
  EXPECT_EQ(run_in_child([&] { list_insert_ordered(l, loose, nullptr, &count); }),
            failed_with("less != NULL"));
  EXPECT_EQ(run_in_child([&] { list_unique(l, nullptr, nullptr, &count); }),
            failed_with("less != NULL"));
  // No comparison would be made on an empty list, yet a null one is still refused, so the check
  // does not depend on the contents.
  EXPECT_EQ(run_in_child([&] { list_unique(empty, nullptr, nullptr, &count); }),
            failed_with("less != NULL"));
  // Duplicates appended to the list being walked would be met again.
  for (list *checked : {l, empty}) {
    EXPECT_EQ(run_in_child([&] { list_unique(checked, checked, by_key, &count); }),
              failed_with("dup_list != list"));
  }
  // Lists of one and no elements need no comparison either, so they show that the check comes
  // before the walk.
  for (list *checked : {l, one, empty}) {
    EXPECT_EQ(run_in_child([&] { list_max(checked, nullptr, &count); }),
              failed_with("less != NULL"));
    EXPECT_EQ(run_in_child([&] { list_min(checked, nullptr, &count); }),
              failed_with("less != NULL"));
  }
  EXPECT_EQ(run_in_child([&] { list_min(nullptr, by_key, &count); }), failed_with("list != NULL"));
}

} // namespace
