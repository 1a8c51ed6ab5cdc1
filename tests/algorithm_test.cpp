// The ordered and removing members, through view and list_of: sort, merge, unique, min and max,
// remove_if and the disposing removals, callables on const and mutable records, and what is left
// when a predicate or a disposer throws.
#include "list/sentlist.hpp"
#include "support/expect_assertion.hpp"
#include "support/keyed_items.hpp"
#include "support/layer_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using items = sentlist::list_of<&item::elem>;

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

TEST(callables, a_capturing_lambda_is_asked_exactly_what_the_c_predicate_is) {
  std::mt19937 random(7);
  for (int round = 0; round < 40; ++round) {
    std::string words;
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
    item &c_new = made.add("2+");
    item &cpp_new = made.add("2+");
    list_insert_ordered(&c_list.c_list(), &c_new.elem, c_less, &c_aux);
    cpp_list.insert_ordered(cpp_new, lambda);
    items &c_dups = made.make("");
    items &cpp_dups = made.make("");
    list_unique(&c_list.c_list(), &c_dups.c_list(), c_less, &c_aux);
    cpp_list.unique_by_less(lambda, cpp_dups);
    c_list.push_back(made.add("2="));
    cpp_list.push_back(made.add("2="));
    list_unique(&c_list.c_list(), nullptr, c_less, &c_aux);
    cpp_list.unique_by_less(lambda);

    EXPECT_EQ(by_lambda, by_c);
    EXPECT_EQ(contents(cpp_list), contents(c_list));
    EXPECT_EQ(contents(cpp_dups), contents(c_dups));
  }
}

// The ordered and removing members, each test run through a list_of and through a view.
template <typename List>
class algorithms : public testing::Test {};
TYPED_TEST_SUITE(algorithms, both_kinds, kind_name);

// What a throwing predicate or disposer leaves, through both kinds.
template <typename List>
class exceptions : public testing::Test {};
TYPED_TEST_SUITE(exceptions, both_kinds, kind_name);

TYPED_TEST(algorithms, min_and_max_of_an_empty_list_are_null) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("");
  auto never = [](const entry &, const entry &) -> bool {
    ADD_FAILURE() << "less was called";
    return false;
  };
  EXPECT_EQ(l.max(never), nullptr);
  EXPECT_EQ(l.min(never), nullptr);
}

TYPED_TEST(algorithms, min_and_max_are_the_first_of_equals) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("2 5a 5b 1a 1b");
  auto by_key = [](const entry &a, const entry &b) { return a.key < b.key; };
  EXPECT_EQ(written(*l.max(by_key)), "5a");
  EXPECT_EQ(written(*l.min(by_key)), "1a");
}

TYPED_TEST(algorithms, a_disposer_may_free_the_record) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("");
  for (int key = 0; key < 4; ++key) {
    l.push_back(*new entry{key, ' ', {}}); // NOLINT: owned by the list's disposer below
  }
  l.remove_and_dispose_if([](const entry &e) { return e.key == 2; }, std::default_delete<entry>());
  EXPECT_EQ(contents(l), "0 1 3");
  l.clear_and_dispose(std::default_delete<entry>());
  EXPECT_TRUE(l.empty());
}

TYPED_TEST(algorithms, merges_stably_in_one_walk) {
  either_shelf<TypeParam> made;
  TypeParam &into = made.make("1a 3a 3b 5a");
  TypeParam &from = made.make("0b 1b 3c 6b 7b");
  int calls = 0;
  into.merge(from, [&calls](const entry &a, const entry &b) {
    ++calls;
    return a.key < b.key;
  });
  EXPECT_EQ(contents(into), "0b 1a 1b 3a 3b 3c 5a 6b 7b");
  EXPECT_TRUE(from.empty());
  EXPECT_LE(calls, 9 - 1);
  EXPECT_EQ(well_linked(into.c_list()), 9);
  TypeParam &more = made.make("2c 4c");
  into.merge(more); // operator<
  EXPECT_EQ(contents(into), "0b 1a 1b 2c 3a 3b 3c 4c 5a 6b 7b");
  into.merge(into);
  EXPECT_EQ(well_linked(into.c_list()), 11);
}

TYPED_TEST(algorithms, sorts_and_removes_duplicates_by_the_records_own_operators) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("3a 1a 3b 2a 1b 3c 3d");
  l.sort();
  EXPECT_EQ(contents(l), "1a 1b 2a 3a 3b 3c 3d");
  l.unique();
  EXPECT_EQ(contents(l), "1a 2a 3a");
  TypeParam &empty = made.make("");
  empty.unique();
  EXPECT_TRUE(empty.empty());
}

// unique takes an equivalence, as std::list::unique does; unique_by_less a strict ordering.
TYPED_TEST(algorithms, unique_takes_an_equivalence_and_unique_by_less_an_ordering) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1a 1b 2a 2b 3a 3b 3c");
  std::vector<std::pair<std::string, std::string>> asked;
  l.unique([&asked](const entry &kept, const entry &next) {
    asked.emplace_back(written(kept), written(next));
    return kept.key == next.key;
  });
  EXPECT_EQ(contents(l), "1a 2a 3a");
  EXPECT_EQ(
      asked,
      (std::vector<std::pair<std::string, std::string>>{
          {"1a", "1b"}, {"1a", "2a"}, {"2a", "2b"}, {"2a", "3a"}, {"3a", "3b"}, {"3a", "3c"}}));
  TypeParam &m = made.make("1a 1b 2a 2b 2c");
  TypeParam &duplicates = made.make("9");
  m.unique_by_less([](const entry &a, const entry &b) { return a.key < b.key; }, duplicates);
  EXPECT_EQ(contents(m), "1a 2a");
  EXPECT_EQ(contents(duplicates), "9 1b 2b 2c");
}

// ---- Removing by predicate or value, splicing in place, rotating, comparing ----

// The predicate that refers to a record it chooses: the first record's key, read at every call.
// A disposer that spoiled that record before the predicate had seen the rest would leave records
// of that key behind.
TYPED_TEST(algorithms, every_record_is_judged_before_any_is_disposed) {
  struct removal {
    const char *name;
    typename TypeParam::size_type (*remove)(TypeParam &,
                                            const std::function<void(entry *)> &dispose);
    bool disposes;
  };
  const removal cases[] = {
      {"remove_if",
       [](TypeParam &l, const std::function<void(entry *)> &) {
         const entry &first = l.front();
         return l.remove_if([&first](const entry &e) { return e.key == first.key; });
       },
       false},
      {"remove_and_dispose_if",
       [](TypeParam &l, const std::function<void(entry *)> &dispose) {
         const entry &first = l.front();
         return l.remove_and_dispose_if([&first](const entry &e) { return e.key == first.key; },
                                        dispose);
       },
       true},
      {"remove of a listed record",
       [](TypeParam &l, const std::function<void(entry *)> &) { return l.remove(l.front()); },
       false},
      {"remove_and_dispose of a listed record",
       [](TypeParam &l, const std::function<void(entry *)> &dispose) {
         return l.remove_and_dispose(l.front(), dispose);
       },
       true},
  };
  for (const removal &c : cases) {
    SCOPED_TRACE(c.name);
    either_shelf<TypeParam> made;
    TypeParam &l = made.make("1 2 1b 3 5 1c");
    std::string disposed;
    auto spoil = [&disposed](entry *e) {
      disposed += written(*e);
      e->key = 9; // what a disposer that reuses the record does to it
    };
    EXPECT_EQ(c.remove(l, spoil), 3U);
    EXPECT_EQ(contents(l), "2 3 5");
    EXPECT_EQ(well_linked(l.c_list()), 3);
    EXPECT_EQ(disposed, c.disposes ? "11b1c" : "");
    for (const entry &e : made.records()) {
      EXPECT_EQ(e.link.is_linked(), e.key != 1 && e.key != 9) << written(e);
    }
  }
}

// The same with records on the heap that the disposer frees: a predicate that read a freed
// record is what AddressSanitizer reports.
TYPED_TEST(algorithms, a_disposer_may_free_the_record_the_predicate_refers_to) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("");
  for (int key : {1, 2, 1, 3, 5, 1}) {
    l.push_back(*new entry{key, ' ', {}}); // NOLINT: owned by the list's disposer below
  }
  const entry &first = l.front();
  EXPECT_EQ(l.remove_and_dispose_if([&first](const entry &e) { return e.key == first.key; },
                                    std::default_delete<entry>()),
            3U);
  EXPECT_EQ(contents(l), "2 3 5");
  EXPECT_EQ(l.remove_and_dispose(l.back(), std::default_delete<entry>()), 1U);
  EXPECT_EQ(contents(l), "2 3");
  l.clear_and_dispose(std::default_delete<entry>());
}

// ---- Exceptions ----

// Every predicate call of an operation can throw: afterwards every record is either linked
// exactly once, in one of the lists, with every link right both ways, or (for what the
// operation removed) unlinked.
TYPED_TEST(exceptions, every_record_stays_linked_exactly_once_whichever_call_throws) {
  struct operation {
    const char *name;
    void (*run)(TypeParam &l, TypeParam &other, entry &spare, thrower &t);
    const char *keys = "3 1 4 1 5 9 2 6 5 3";
  };
  auto sort = [](TypeParam &l, TypeParam &, entry &, thrower &t) {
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
       [](TypeParam &l, TypeParam &, entry &spare, thrower &t) {
         l.insert_ordered(spare, [&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"unique",
       [](TypeParam &l, TypeParam &, entry &, thrower &t) {
         l.unique([&t](const entry &a, const entry &b) {
           t.call();
           return a.key == b.key;
         });
       }},
      {"unique_by_less",
       [](TypeParam &l, TypeParam &, entry &, thrower &t) {
         l.unique_by_less([&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"unique_by_less with duplicates",
       [](TypeParam &l, TypeParam &other, entry &, thrower &t) {
         l.unique_by_less(
             [&t](const entry &a, const entry &b) {
               t.call();
               return a.key < b.key;
             },
             other);
       }},
      {"merge",
       [](TypeParam &l, TypeParam &other, entry &, thrower &t) {
         l.merge(other, [&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"remove_if",
       [](TypeParam &l, TypeParam &, entry &, thrower &t) {
         l.remove_if([&t](const entry &e) {
           t.call();
           return e.key % 2 == 1;
         });
       }},
      {"remove_and_dispose_if",
       [](TypeParam &l, TypeParam &, entry &, thrower &t) {
         l.remove_and_dispose_if(
             [&t](const entry &e) {
               t.call();
               return e.key % 2 == 1;
             },
             [&t](entry *) { t.call(); });
       }},
      {"min",
       [](TypeParam &l, TypeParam &, entry &, thrower &t) {
         l.min([&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
      {"max",
       [](TypeParam &l, TypeParam &, entry &, thrower &t) {
         l.max([&t](const entry &a, const entry &b) {
           t.call();
           return a.key < b.key;
         });
       }},
  };
  for (const operation &c : cases) {
    thrower counted;
    {
      either_shelf<TypeParam> made;
      c.run(made.make(c.keys), made.make("1 2 2 7"), made.add("4"), counted);
    }
    ASSERT_GT(counted.calls, 2) << c.name;
    for (int at = 0; at < counted.calls; ++at) {
      SCOPED_TRACE(std::string(c.name) + ", throwing at call " + std::to_string(at));
      either_shelf<TypeParam> made;
      TypeParam &l = made.make(c.keys);
      TypeParam &other = made.make("1 2 2 7");
      entry &spare = made.add("4");
      thrower t;
      t.at = at;
      EXPECT_THROW(c.run(l, other, spare, t), thrown);
      long in_lists = well_linked(l.c_list()) + well_linked(other.c_list());
      std::vector<const entry *> linked = places(l);
      std::vector<const entry *> in_other = places(other);
      linked.insert(linked.end(), in_other.begin(), in_other.end());
      std::sort(linked.begin(), linked.end());
      EXPECT_EQ(std::adjacent_find(linked.begin(), linked.end()), linked.end());
      long unlinked = 0;
      for (const entry &e : made.records()) {
        bool listed_once = std::binary_search(linked.begin(), linked.end(), &e);
        EXPECT_EQ(e.link.is_linked(), listed_once) << written(e);
        unlinked += listed_once ? 0 : 1;
      }
      EXPECT_EQ(in_lists + unlinked, static_cast<long>(made.records().size()));
    }
  }
}

// What a non-strict ordering (<=) does, as the README says: a sort of equal records fails its
// check of the result; the others go on with equal records in another order, or kept.
TYPED_TEST(algorithms, a_non_strict_ordering_fails_a_sort_and_misorders_equal_records_elsewhere) {
  auto or_equal = [](const entry &a, const entry &b) { return a.key <= b.key; };
  finished sorting = run_in_child([&or_equal] {
    either_shelf<TypeParam> made;
    made.make("2a 1 2b").sort(or_equal);
  });
  EXPECT_EQ(sorting.status, 255);
  EXPECT_EQ(sorting.output.rfind("assertion `is_sorted (", 0), 0U) << sorting.output;
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1a 2a");
  l.merge(made.make("1b 2b"), or_equal);
  EXPECT_EQ(contents(l), "1b 1a 2b 2a");
  l.unique_by_less(or_equal);
  EXPECT_EQ(contents(l), "1b 1a 2b 2a");
  l.insert_ordered(made.add("2c"), or_equal);
  EXPECT_EQ(contents(l), "1b 1a 2c 2b 2a");
}

// A throw from the predicate or the disposer of remove_and_dispose_if loses no record: each one
// is either in the list or was handed to the disposer.
TYPED_TEST(exceptions, remove_and_dispose_if_loses_no_record_whichever_call_throws) {
  for (int at = 0; at < 12; ++at) {
    SCOPED_TRACE("throwing at call " + std::to_string(at));
    either_shelf<TypeParam> made;
    TypeParam &l = made.make("1 2 1 3 5 1");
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
    EXPECT_EQ(l.size() + disposed.size(), made.records().size());
    for (const entry &e : made.records()) {
      bool gone = std::find(disposed.begin(), disposed.end(), &e) != disposed.end();
      EXPECT_NE(e.link.is_linked(), gone) << written(e);
    }
  }
}

// The sort holds its runs apart while it merges them: whichever call throws, on lists long
// enough for every stage (a run reversed, a short run extended, runs merged, two at once, the
// final walk),
// every record is back in the list once, with every link right both ways.
TYPED_TEST(exceptions, a_sort_leaves_every_record_in_the_list_whichever_call_throws) {
  std::mt19937 random(22);
  std::string random_words;
  for (int i = 0; i < 70; ++i) {
    random_words += std::to_string(random() % 10) + (i < 69 ? " " : "");
  }
  // Four ascending runs of 16, each meeting the next at equal keys: a throw finds merges of
  // runs that do not join in order.
  std::string four_runs_of_16;
  for (int i = 0; i < 64; ++i) {
    four_runs_of_16 += std::to_string(i % 16 / 2) + (i < 63 ? " " : "");
  }
  const std::string inputs[] = {
      random_words,
      "9 8 7 6 5 4 3 2 1 0 9 8 7 6 5 4 3 2 1 0 5 5 4 4 3 3 9 8 7 6 5 4 3 2 1 0",
      "0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 0 0 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9 3 1 2",
      four_runs_of_16,
  };
  for (const std::string &input : inputs) {
    thrower counted;
    auto sort = [](TypeParam &l, thrower &t) {
      l.sort([&t](const entry &a, const entry &b) {
        t.call();
        return a.key < b.key;
      });
    };
    {
      either_shelf<TypeParam> made;
      sort(made.make(input), counted);
    }
    for (int at = 0; at < counted.calls; ++at) {
      SCOPED_TRACE(input + ", throwing at call " + std::to_string(at));
      either_shelf<TypeParam> made;
      TypeParam &l = made.make(input);
      thrower t;
      t.at = at;
      EXPECT_THROW(sort(l, t), thrown);
      ASSERT_EQ(well_linked(l.c_list()), static_cast<long>(made.records().size()));
      std::vector<const entry *> linked = places(l);
      std::sort(linked.begin(), linked.end());
      ASSERT_EQ(std::adjacent_find(linked.begin(), linked.end()), linked.end());
    }
  }
}

// Under <= a list that is one run by its answers (equal records read as strictly descending) is
// reversed as a descending run and the process goes on; a list that needs merging fails the
// check of the result.
TYPED_TEST(algorithms, a_sort_under_or_equal_reverses_a_run_of_equals_and_fails_one_it_merges) {
  auto or_equal = [](const entry &a, const entry &b) { return a.key <= b.key; };
  std::string twenty_equal;
  std::string reversed;
  for (char tag = 'a'; tag < 'a' + 20; ++tag) {
    twenty_equal += std::string(twenty_equal.empty() ? "" : " ") + '1' + tag;
    reversed = std::string("1") + tag + (reversed.empty() ? "" : " ") + reversed;
  }
  const std::pair<std::string, std::string> one_run[] = {
      {"1a 1b", "1b 1a"}, {"3 2a 2b 1", "1 2b 2a 3"}, {twenty_equal, reversed}};
  for (const auto &[before, after] : one_run) {
    SCOPED_TRACE(before);
    finished sorting = run_in_child([&or_equal, &before = before] {
      either_shelf<TypeParam> made;
      TypeParam &l = made.make(before);
      l.sort(or_equal);
      std::printf("%s", contents(l).c_str());
    });
    EXPECT_EQ(sorting.status, 0);
    EXPECT_EQ(sorting.output, after);
  }
  expect_assertion(
      [&or_equal] {
        either_shelf<TypeParam> made;
        made.make("1a 1b 2").sort(or_equal);
      },
      "is_sorted (list_begin (list), list_end (list), less, aux)");
}

// As std::list's, the callables may take the records as mutable references, and are handed the
// listed records themselves: here each marks what it is shown.
TYPED_TEST(algorithms, callables_may_take_mutable_records) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("3 1 4 1b 2");
  auto less = [](entry &a, entry &b) {
    a.tag = b.tag = '*';
    return a.key < b.key;
  };
  auto equal = [](entry &a, entry &b) { return a.key == b.key; };
  EXPECT_EQ(l.max(less), &*std::next(l.begin(), 2));
  EXPECT_EQ(l.min(less), &*std::next(l.begin()));
  EXPECT_EQ(contents(l), "3* 1* 4* 1* 2*");
  l.sort([](entry &a, entry &b) { return a.key < b.key; });
  EXPECT_EQ(contents(l), "1* 1* 2* 3* 4*");
  l.unique(equal);
  EXPECT_EQ(contents(l), "1* 2* 3* 4*");
  l.insert_ordered(made.add("2a"), [](entry &a, entry &b) { return a.key < b.key; });
  EXPECT_EQ(contents(l), "1* 2* 2a 3* 4*");
  TypeParam &duplicates = made.make("");
  l.unique_by_less([](entry &a, entry &b) { return a.key < b.key; }, duplicates);
  EXPECT_EQ(contents(duplicates), "2a");
  l.push_back(made.add("4b"));
  l.unique_by_less([](entry &a, entry &b) { return a.key < b.key; });
  EXPECT_EQ(contents(l), "1* 2* 3* 4*");
  TypeParam &other = made.make("0 5");
  l.merge(other, [](entry &a, entry &b) { return a.key < b.key; });
  EXPECT_EQ(contents(l), "0 1* 2* 3* 4* 5");
  EXPECT_EQ(l.remove_if([](entry &e) {
    e.tag = 'r';
    return e.key == 0;
  }),
            1U);
  std::string disposed;
  EXPECT_EQ(l.remove_and_dispose_if(
                [](entry &e) {
                  e.tag = 'd';
                  return e.key == 5;
                },
                [&disposed](entry *e) { disposed = written(*e); }),
            1U);
  EXPECT_EQ(contents(l), "1d 2d 3d 4d");
  EXPECT_EQ(disposed, "5d");
}

// clear_and_dispose takes every record out before it hands the first, first to last, to the
// disposer: one that puts its record back leaves it in the list, and is not handed it again.
TYPED_TEST(algorithms, clear_and_dispose_leaves_a_record_its_disposer_puts_back) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1 2 3 4");
  std::string handed;
  l.clear_and_dispose([&l, &handed](entry *e) {
    handed += written(*e);
    if (handed.size() > 4) {
      ADD_FAILURE() << "handed again: " << handed;
    } else if (e->key % 2 == 1) {
      EXPECT_FALSE(e->link.is_linked());
      l.push_back(*e);
    }
  });
  EXPECT_EQ(handed, "1234");
  EXPECT_EQ(contents(l), "1 3");
  EXPECT_EQ(well_linked(l.c_list()), 2);
  for (const entry &e : made.records()) {
    EXPECT_EQ(e.link.is_linked(), e.key % 2 == 1) << written(e);
  }
}

// Records a disposer was not yet handed when it throws go back to the end of the list, in their
// order, after any it put back.
TYPED_TEST(exceptions, clear_and_dispose_puts_back_the_records_not_yet_disposed_at_the_end) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1 2 3 4");
  std::string handed;
  EXPECT_THROW(l.clear_and_dispose([&l, &handed](entry *e) {
    handed += written(*e);
    if (e->key == 2) {
      throw thrown();
    }
    l.push_back(*e);
  }),
               thrown);
  EXPECT_EQ(handed, "12");
  EXPECT_EQ(contents(l), "1 3 4");
  EXPECT_EQ(well_linked(l.c_list()), 3);
  EXPECT_FALSE(std::next(made.records().begin())->link.is_linked());
}

// The records chosen but not yet disposed when the predicate or the disposer throws go back to
// the end of the list, in their order.
TYPED_TEST(exceptions, remove_and_dispose_if_puts_back_the_chosen_records_at_the_end_in_order) {
  struct throwing {
    const char *name;
    int predicate_throws_at;
    int disposer_throws_at;
    const char *left;
    const char *disposed;
  };
  const throwing cases[] = {
      {"the disposer's first call", -1, 0, "2 3 5 1b 1c", "1a"},
      {"the disposer's second call", -1, 1, "2 3 5 1c", "1a1b"},
      {"the predicate at the fourth record", 3, -1, "2 3 5 1c 1a 1b", ""},
  };
  for (const throwing &c : cases) {
    SCOPED_TRACE(c.name);
    either_shelf<TypeParam> made;
    TypeParam &l = made.make("1a 2 1b 3 5 1c");
    thrower predicate;
    predicate.at = c.predicate_throws_at;
    thrower disposer;
    disposer.at = c.disposer_throws_at;
    std::string disposed;
    EXPECT_THROW(l.remove_and_dispose_if(
                     [&predicate](const entry &e) {
                       predicate.call();
                       return e.key == 1;
                     },
                     [&disposer, &disposed](entry *e) {
                       disposed += written(*e);
                       disposer.call();
                     }),
                 thrown);
    EXPECT_EQ(contents(l), c.left);
    EXPECT_EQ(disposed, c.disposed);
    EXPECT_EQ(well_linked(l.c_list()), static_cast<long>(l.size()));
  }
}

} // namespace
