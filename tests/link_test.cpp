// The link: sentlist::link, which knows when it is unlinked, and a bare list_elem; record_of and
// link_of between a link and its record; the records a list accepts.
#include "list/sentlist.hpp"
#include "support/keyed_items.hpp"
#include "support/layer_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if __cplusplus >= 202002L
#include <ranges>
#endif

namespace {

using items = sentlist::list_of<&item::elem>;

// ---- What the types promise ----

static_assert(std::is_same_v<
              decltype(sentlist::record_of<&item::elem>(std::declval<list_elem *>())), item *>);
static_assert(
    std::is_same_v<decltype(sentlist::record_of<&item::elem>(std::declval<const list_elem *>())),
                   const item *>);
static_assert(std::is_same_v<sentlist::record_t<&item::other>, item>);

// The C list: two sentinels and nothing else, made empty by list_init, never copied or moved.
static_assert(std::is_standard_layout_v<list>);
// No room for a count: the number of records has to be found by walking.
static_assert(sizeof(list) == 2 * sizeof(list_elem));
static_assert(std::is_trivially_default_constructible_v<list>);
// The end records point at the sentinels inside the list object itself, so a copy at another
// address would hold links that do not point back to it.
static_assert(!std::is_copy_constructible_v<list> && !std::is_move_constructible_v<list>);
static_assert(!std::is_copy_assignable_v<list> && !std::is_move_assignable_v<list>);
static_assert(std::is_standard_layout_v<list_elem> && sizeof(list_elem) == 2 * sizeof(void *));
static_assert(std::is_trivially_copyable_v<list_elem>);

TEST(records, a_record_can_be_in_two_lists_through_two_links) {
  shelf made;
  items &by_elem = made.make("1 2 3");
  sentlist::list_of<&item::other> by_other;
  for (item &i : by_elem) {
    // Pushing changes only the other link, so the walk over by_elem goes on undisturbed. Each
    // record goes in front: 1, then 2 1, then 3 2 1.
    by_other.push_front(i);
  }
  EXPECT_EQ(contents(by_elem), "1 2 3");
  EXPECT_EQ(contents(by_other), "3 2 1");
}

static_assert(std::is_same_v<sentlist::record_t<&entry::link>, entry>);
static_assert(std::is_base_of_v<list_elem, sentlist::link>);
// The link adds no data to list_elem, so whether it is unlinked has to be told from the two
// pointers themselves.
static_assert(std::is_standard_layout_v<sentlist::link> &&
              sizeof(sentlist::link) == sizeof(list_elem));
static_assert(std::is_copy_constructible_v<entry> && std::is_copy_assignable_v<entry>);

TEST(link, is_unlinked_when_made_and_copies_leave_links_alone) {
  entry_shelf made;
  entries &l = made.make("1 2");
  entry &one = l.front();
  entry &two = l.back();
  EXPECT_TRUE(one.link.is_linked());
  // Made from a record that is in the list. Copied pointers would make the copy claim neighbours
  // that do not point back at it.
  entry copy = one;
  EXPECT_FALSE(copy.link.is_linked());
  EXPECT_EQ(copy.key, 1);
  entry fresh{};
  EXPECT_FALSE(fresh.link.is_linked());
  one = two; // the value, not the place
  EXPECT_EQ(one.key, 2);
  // An unlinked source must not unlink the target: one takes fresh's value and remains first in
  // the list.
  one = fresh;
  EXPECT_EQ(well_linked(l.c_list()), 2);
  EXPECT_EQ(places(l), (std::vector<const entry *>{&one, &two}));
  fresh = two;
  EXPECT_FALSE(fresh.link.is_linked());
}

// The standard algorithms move values between records that stay where they are in the list.
TEST(link, the_mutating_algorithms_move_values_and_leave_every_link) {
  // The same algorithm runs on the list and on a vector of ints with the same keys; the vector
  // gives the expected values.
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
       // The result is the end of the kept values; nothing is cut off. 1 2 3 4 5 becomes 1 3 5 4
       // 5, and the list still has five records.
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
    std::vector<const entry *> before = places(l);
    std::vector<int> expected = {1, 2, 3, 4, 5};
    c.on_list(l);
    c.on_vector(expected);
    EXPECT_EQ(well_linked(l.c_list()), 5);
    // Addresses in list order: equal vectors mean that no record changed its place, though the
    // keys did.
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
  // In the list 1 2 2b 3 the duplicate to go is 2b, the later one. In the moved-from case the
  // records pass to taken, whose destructor then unlinks them.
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
    for (const entry &e : made.records()) {
      // Checks kept and removed records alike: a record must be linked exactly when the walk of l
      // finds it.
      bool in_list = std::find(kept.begin(), kept.end(), &e) != kept.end();
      EXPECT_EQ(e.link.is_linked(), in_list) << written(e);
    }
  }
}

// A bare list_elem is the caller's to keep: a record the layer unlinks keeps the links that
// list_remove leaves, its old neighbours, and clear leaves every record as it was.
TEST(link, leaves_the_bare_list_elem_of_a_record_it_unlinks_as_it_was) {
  struct removal {
    const char *name;
    void (*remove)(items &);
    std::size_t left;
    const char *list = "1 2 3";
  };
  const removal cases[] = {
      {"erase", [](items &l) { l.erase(std::next(l.begin())); }, 2},
      {"pop_front", [](items &l) { l.pop_front(); }, 2},
      {"pop_back", [](items &l) { l.pop_back(); }, 2},
      {"clear", [](items &l) { l.clear(); }, 0},
      // The duplicate leaves as list_remove leaves it, pointing at 2 and 3, not at a list the
      // layer made for the call and has gone.
      {"unique_by_less into no list",
       [](items &l) {
         l.unique_by_less([](const item &a, const item &b) { return a.key < b.key; });
       },
       3, "1 2 2b 3"},
  };
  for (const removal &c : cases) {
    SCOPED_TRACE(c.name);
    shelf made;
    items &l = made.make(c.list);
    // Copies of the links as they were before the call, in the order of made.records(), so that
    // one index serves for record and copy.
    std::vector<list_elem> links;
    for (const item &i : made.records()) {
      links.push_back(i.elem);
    }
    c.remove(l);
    for (std::size_t at = 0; at < links.size(); ++at) {
      const item &i = made.records()[at];
      // Records still listed are skipped, as their links may rightly change: after erasing 2,
      // record 1 points to 3, while 2 still points to 1 and 3.
      if (std::none_of(l.begin(), l.end(), [&i](const item &listed) { return &listed == &i; })) {
        EXPECT_EQ(i.elem.prev, links[at].prev) << written(i);
        EXPECT_EQ(i.elem.next, links[at].next) << written(i);
      }
    }
    EXPECT_EQ(l.size(), c.left);
  }
}

TEST(link, a_list_that_goes_leaves_its_records_unlinked) {
  // Declared outside the block so that the records outlive the list and can be looked at after its
  // destructor.
  entry records[3] = {};
  {
    entries l;
    for (entry &e : records) {
      l.push_back(e);
    }
    // Shows that the records were linked, so that the checks after the block see the destructor's
    // work.
    EXPECT_TRUE(records[1].link.is_linked());
  }
  for (const entry &e : records) {
    EXPECT_FALSE(e.link.is_linked());
  }
}

// ---- A link that leaves its list by itself ----

TEST(link, unlink_takes_the_record_out_of_whatever_list_holds_it) {
  entry_shelf made;
  entries &l = made.make("1 2 3");
  entries &other = made.make("7");
  entry &two = *std::next(l.begin());
  // Needs no list: the neighbours 1 and 3 are found through the link's own pointers and joined to
  // each other.
  two.link.unlink();
  EXPECT_FALSE(two.link.is_linked());
  EXPECT_EQ(well_linked(l.c_list()), 2);
  EXPECT_EQ(contents(l), "1 3");
  two.link.unlink(); // unlinked already: nothing to do
  EXPECT_EQ(contents(l), "1 3");
  other.front().link.unlink();
  // Takes the last record, 3, and then the first and by now only one, 1; their neighbours include
  // the sentinels, which end up joined.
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
  // The list outlives taken, so taken must be out of it before the inner block ends; the pop_front
  // there sees to that.
  entries l;
  {
    entry taken{4, ' ', {}};
    l.push_back(taken);
    list_remove(&taken.link);
    // is_linked looks at the link alone, so it still says true though the list no longer holds the
    // record.
    EXPECT_TRUE(taken.link.is_linked());
    taken.link.assume_unlinked();
    EXPECT_FALSE(taken.link.is_linked());
    l.push_front(taken);
    EXPECT_EQ(contents(l), "4");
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
  sentlist::link link;

private:
  int balance_;
  std::function<void()> on_change;
  std::map<int, int> history;
  std::unique_ptr<int> owner;
};

// The virtual destructor gives the record a hidden vtable pointer, so the link need not lie at the
// start of the object.
struct listed {
  virtual ~listed() = default;
  sentlist::link link;
};

struct shape : listed {
  explicit shape(int sides) : sides(sides) {}
  int sides;
};

struct labelled_shape : std::string, shape {
  labelled_shape(const char *label, int sides) : std::string(label), shape(sides) {}
};

TEST(records, any_record_with_its_link_at_a_fixed_offset) {
  static_assert(!std::is_standard_layout_v<account> && !std::is_standard_layout_v<shape>);
  // A deque does not move its elements when emplace_back adds one, so linked records keep their
  // addresses; a growing vector would move them away from their neighbours' pointers.
  std::deque<account> accounts;
  sentlist::list_of<&account::link> ledger;
  for (int balance : {30, 10, 20}) {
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
  // &listed::link has the type of a member of listed, so the record type is given as a second
  // argument; without it the records would be taken as listed.
  sentlist::list_of<&listed::link, labelled_shape> drawing;
  shapes.emplace_back("triangle", 3);
  shapes.emplace_back("square", 4);
  for (labelled_shape &s : shapes) {
    drawing.push_front(s);
  }
  EXPECT_EQ(drawing.front(), "square");
  EXPECT_EQ(drawing.back().sides, 3);
  auto *second = sentlist::record_of<&listed::link, labelled_shape>(&shapes[1].link);
  EXPECT_EQ(second, &shapes[1]);
  // With the link away from the record's start, record_of had to subtract an offset; a plain cast
  // would have given the wrong address.
  EXPECT_NE(static_cast<const void *>(&shapes[1].link), static_cast<const void *>(&shapes[1]));
  sentlist::view<&listed::link, labelled_shape> seen(drawing.c_list());
  EXPECT_EQ(
      seen.max([](const labelled_shape &a, const labelled_shape &b) { return a.sides < b.sides; })
          ->sides,
      4);
  drawing.clear();
}

// A std::sort over a vector of records, some of them listed, moves values into the listed ones.
TEST(link, sorting_a_vector_of_records_changes_the_values_on_the_list) {
  // Filled before the pushes and not grown after them: a reallocation would leave the list
  // pointing at freed records.
  std::vector<entry> records = {
      {3, ' ', {}}, {0, ' ', {}}, {1, ' ', {}}, {4, ' ', {}}, {2, ' ', {}}};
  entries l;
  l.push_back(records[3]);
  l.push_back(records[4]);
  EXPECT_EQ(contents(l), "4 2");
  std::sort(records.begin(), records.end());
  // The vector now holds 0 1 2 3 4; the listed records are still those at indexes 3 and 4, so the
  // list reads 3 4.
  EXPECT_EQ(contents(l), "3 4");
  EXPECT_EQ(&l.front(), &records[3]);
  l.clear();
}

} // namespace
