// The members of view and list_of, each tested through both where both have it; what only one
// has (list_of's moves, swaps and container_from_end_iterator, a view's re-pointing) on its own;
// what a const list offers; and random operations against std::list.
#include "list/sentlist.hpp"
#include "support/keyed_items.hpp"
#include "support/layer_lists.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#if __cplusplus >= 202002L
#include <compare>
#include <ranges>
#endif

#if defined(SENTLIST_TEST_BOOST)
#include <boost/intrusive/list.hpp>
#endif

namespace {

using items = sentlist::list_of<&item::elem>;
using item_view = sentlist::view<&item::elem>;

// The members both kinds have, each test run through a list_of and through a view.
template <typename List>
class members : public testing::Test {};
// Each TYPED_TEST on members is instantiated once per type in both_kinds, with that type as
// TypeParam, so a test body may use nothing that just one of the kinds offers.
TYPED_TEST_SUITE(members, both_kinds, kind_name);

TYPED_TEST(members, changes_at_iterators_and_ends) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1 2 3");
  entry &nine = made.add("9");
  // The position is the record with key 2, and insert links ahead of its position, so 9 lands
  // between 1 and 2. The iterator returned must stand at the inserted record itself, which the
  // address comparison checks.
  auto at = l.insert(std::next(l.begin()), nine);
  EXPECT_EQ(&*at, &nine);
  EXPECT_EQ(contents(l), "1 9 2 3");
  EXPECT_EQ(l.iterator_to(nine), at);
  // Removing while walking: erase hands back the successor.
  for (auto e = l.begin(); e != l.end();) {
    // From 1 9 2 3 the odd keys 1, 9 and 3 go and 2 stays. Erasing 3 yields end(), so the loop
    // stops without another step; advancing e after erasing it would read the links of a record no
    // longer on the list.
    e = e->key % 2 == 1 ? l.erase(e) : std::next(e);
  }
  EXPECT_EQ(contents(l), "2");
  EXPECT_EQ(l.erase(l.begin()), l.end());
  EXPECT_TRUE(l.empty());
  entry &a = made.add("5");
  entry &b = made.add("6");
  l.push_back(a);
  l.push_front(b);
  EXPECT_EQ(contents(l), "6 5");
  EXPECT_EQ(&l.front(), &b);
  EXPECT_EQ(&l.back(), &a);
  // The pops return a reference to the record they unlink. The record lives on in the shelf, so
  // its address can still be compared after it has left the list.
  EXPECT_EQ(&l.pop_back(), &a);
  EXPECT_EQ(&l.pop_front(), &b);
  EXPECT_TRUE(l.empty());

  TypeParam &from = made.make("7 8 9");
  TypeParam &to = made.make("1");
  // This form of splice is given two iterators and no source list, yet from must end up properly
  // empty: its ends have to close up around the run that left.
  to.splice(to.end(), from.begin(), from.end());
  EXPECT_EQ(contents(to), "1 7 8 9");
  EXPECT_TRUE(from.empty());
  to.reverse();
  EXPECT_EQ(contents(to), "9 8 7 1");
}

// A list changes its C list through its own members (a view the C list that other code owns),
// each of which must reach the C list (its links checked both ways), the other list's too.
TYPED_TEST(members, splices_reverses_and_merges_the_c_lists_it_shows) {
  // One row of the table: an operation on two lists and what each must hold afterwards. The
  // lambdas capture nothing, so they convert to plain function pointers.
  struct change {
    const char *name;
    void (*apply)(TypeParam &to, TypeParam &from);
    const char *to;
    const char *from;
  };
  // Each row starts from "1 4" and "4b 7 9". The tag in 4b tells it from the other record with key
  // 4, so the expected strings show which of two equal records comes first. Splicing ahead of the
  // second record, for instance, gives 1 4b 7 9 4.
  const change cases[] = {
      {"splice all of another",
       [](TypeParam &to, TypeParam &from) { to.splice(std::next(to.begin()), from); }, "1 4b 7 9 4",
       ""},
      {"splice a run of another",
       [](TypeParam &to, TypeParam &from) {
         to.splice(to.end(), from, from.begin(), std::prev(from.end()));
       },
       "1 4 4b 7", "9"},
      {"splice a run, its list unnamed",
       [](TypeParam &to, TypeParam &from) {
         to.splice(to.begin(), std::next(from.begin()), from.end());
       },
       "7 9 1 4", "4b"},
      {"splice one record of another",
       [](TypeParam &to, TypeParam &from) { to.splice(to.begin(), from, std::next(from.begin())); },
       "7 1 4", "4b 9"},
      {"reverse", [](TypeParam &to, TypeParam &) { to.reverse(); }, "4 1", "4b 7 9"},
      {"merge, stably",
       [](TypeParam &to, TypeParam &from) {
         // Merging needs both lists sorted by the same comparison, as the starting contents are.
         // The comparison looks at keys alone, so 4 and 4b are equal and the record already in the
         // target must stay ahead: 1 4 4b 7 9.
         to.merge(from, [](const entry &a, const entry &b) { return a.key < b.key; });
       },
       "1 4 4b 7 9", ""},
  };
  for (const change &c : cases) {
    SCOPED_TRACE(c.name);
    // A new shelf for each row keeps one operation's effects out of the next.
    either_shelf<TypeParam> made;
    TypeParam &to = made.make("1 4");
    TypeParam &from = made.make("4b 7 9");
    c.apply(to, from);
    EXPECT_EQ(contents(to), c.to);
    EXPECT_EQ(contents(from), c.from);
    // contents walks the list one way, so a wrong backward link could go unseen there. Requiring
    // the checked link count to equal size() catches that, for the list given to as well as the
    // one taken from.
    EXPECT_EQ(well_linked(to.c_list()), static_cast<long>(to.size()));
    EXPECT_EQ(well_linked(from.c_list()), static_cast<long>(from.size()));
  }
}

// ---- const ----

template <typename List, typename = void>
struct can_push_back : std::false_type {};
// This specialisation is chosen when the push_back expression compiles; otherwise substitution
// fails quietly and the primary template answers false. List is passed as a reference type, so
// std::declval yields an lvalue with the constness under test. The argument is the list's mutable
// reference type, so a refusal comes from the list being const and not from a const record.
template <typename List>
struct can_push_back<List, std::void_t<decltype(std::declval<List>().push_back(
                               std::declval<typename std::remove_reference_t<List>::reference>()))>>
    : std::true_type {};

template <typename List, typename = void>
struct can_erase : std::false_type {};
// The position comes from begin() of the same List, so a const list is asked to erase at its own
// const_iterator, the one position a caller could get from it.
template <typename List>
struct can_erase<List,
                 std::void_t<decltype(std::declval<List>().erase(std::declval<List>().begin()))>>
    : std::true_type {};

template <typename List, typename = void>
struct can_sort : std::false_type {};
// Asks about the sort that takes no comparison. Like the other probes it looks at the declaration:
// nothing is run, since decltype does not evaluate its operand.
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

// True as soon as one of the six probes is true, so a negated assertion on it demands that all six
// are rejected.
template <typename List>
constexpr bool mutable_through =
    can_push_back<List>::value || can_erase<List>::value || can_sort<List>::value ||
    can_clear<List>::value || can_pop<List>::value || can_reverse<List>::value;

// The positive half of the check. A misspelt probe would be false for any type, and the negative
// assertions below would then hold without testing anything; here each probe must be true for a
// mutable list.
static_assert(can_push_back<entries &>::value && can_erase<entries &>::value &&
              can_sort<entries &>::value && can_clear<entries &>::value &&
              can_pop<entries &>::value && can_reverse<entries &>::value);
static_assert(!mutable_through<const entries &>);
static_assert(!mutable_through<const items &>);
// A view's const is std::span's: a const view still changes the list it shows.
static_assert(!mutable_through<const item_view &>);
// Pairs with the assertion above it: the probes that are false for a const list are true for a
// const view's mutable counterpart, so constness of the records is not what decides them.
static_assert(can_push_back<item_view &>::value && can_sort<item_view &>::value);
// A const view hands out the same mutable iterator, record reference, C list and pointer from max
// as a non-const one, because its const covers which list it shows and not the records in it.
static_assert(
    std::is_same_v<decltype(std::declval<const entry_view &>().begin()), entry_view::iterator>);
static_assert(std::is_same_v<decltype(std::declval<const entry_view &>().front()), entry &>);
static_assert(std::is_same_v<decltype(std::declval<const entry_view &>().c_list()), list &>);
static_assert(
    std::is_same_v<decltype(std::declval<const entry_view &>().max(std::less<entry>())), entry *>);

using entry_iterator = entries::iterator;
using entry_const_iterator = entries::const_iterator;
// For a list, in contrast, const reaches the records: begin(), front(), max() and c_list() each
// give const access, so no way through these members leads from a const list to a mutable record.
static_assert(
    std::is_same_v<decltype(std::declval<const entries &>().begin()), entry_const_iterator>);
static_assert(std::is_same_v<decltype(*std::declval<const entries &>().begin()), const entry &>);
static_assert(std::is_same_v<decltype(std::declval<const entries &>().front()), const entry &>);
static_assert(std::is_same_v<decltype(std::declval<const entries &>().max(std::less<entry>())),
                             const entry *>);
static_assert(std::is_same_v<decltype(std::declval<entries &>().max(std::less<entry>())), entry *>);
static_assert(std::is_same_v<decltype(std::declval<const entries &>().c_list()), const list &>);
// The record's constness counts too. Even a mutable list turns a const record into a
// const_iterator, as does the static form, so finding a record's place cannot strip its const.
static_assert(
    std::is_same_v<decltype(std::declval<entries &>().iterator_to(std::declval<const entry &>())),
                   entry_const_iterator>);
static_assert(std::is_same_v<decltype(entries::s_iterator_to(std::declval<const entry &>())),
                             entry_const_iterator>);
static_assert(
    std::is_same_v<decltype(entries::s_iterator_to(std::declval<entry &>())), entry_iterator>);
// The links are covered as well: a const_iterator exposes its list_elem as const, so next and prev
// cannot be rewritten through it, while the mutable iterator gives a mutable one.
static_assert(
    std::is_same_v<decltype(std::declval<entry_const_iterator>().elem()), const list_elem *>);
static_assert(std::is_same_v<decltype(std::declval<entry_iterator>().elem()), list_elem *>);
#if __cplusplus >= 202002L
// The ranges library has its own rules for finding begin and for const iteration; these assertions
// require it to arrive at the same const_iterator as the member functions.
static_assert(std::is_same_v<decltype(std::ranges::cbegin(std::declval<const entries &>())),
                             entry_const_iterator>);
static_assert(std::is_same_v<std::ranges::iterator_t<const entries>, entry_const_iterator>);
#endif

// seen and l are one list under two types, so comparing addresses shows that the const members
// reach the very records the mutable ones do, rather than copies.
TEST(const_list, gives_const_records_at_the_same_places) {
  entry_shelf made;
  entries &l = made.make("3 1 2");
  const entries &seen = l;
  EXPECT_EQ(&seen.front(), &l.front());
  EXPECT_EQ(&*seen.iterator_to(l.back()), &l.back());
  // With keys 3 1 2 the largest record is the first, so max must return the address of front(),
  // and min must point at the record with key 1, in the middle.
  EXPECT_EQ(seen.max(std::less<entry>()), &l.front());
  EXPECT_EQ(seen.min(std::less<entry>())->key, 1);
  EXPECT_EQ(contents(seen), "3 1 2");
  EXPECT_EQ(std::distance(seen.rbegin(), seen.rend()), 3);
}

// ---- A list that holds its sentinels ----

static_assert(std::is_standard_layout_v<items> && std::is_standard_layout_v<entries>);
// The wrapper may add no data to the C list it holds. A count or a back pointer stored in it would
// break this assertion.
static_assert(sizeof(items) == sizeof(list) && sizeof(entries) == sizeof(list));
// Without a copy constructor std::vector has to move lists when it grows, and a move that could
// throw would cost it the guarantee of staying unchanged on failure.
static_assert(std::is_nothrow_move_constructible_v<entries> &&
              std::is_nothrow_move_assignable_v<entries> && std::is_nothrow_swappable_v<entries>);
// A record's link holds one place in one list, so two lists cannot both contain it. Copying is
// therefore refused, and ownership of a chain passes by move or swap.
static_assert(!std::is_copy_constructible_v<entries> && !std::is_copy_assignable_v<entries>);
static_assert(!std::is_assignable_v<item_view &, items &>); // a list is not a view to re-point

// A record that holds a list can itself be on a list.
struct department {
  const char *name;
  // The entries on staff and the department's own place in a company use different links, so a
  // department can hold a list and be on one at the same time.
  entries staff;
  sentlist::link in_company;
};
// Holding a list must not cost a record its standard layout, since offsetof is guaranteed for
// standard-layout classes alone.
static_assert(std::is_standard_layout_v<department>);

// Builds a list in made and splices its records into a local one, leaving the shelf's list empty.
// The records still belong to made, so made must outlive the list returned.
entries numbered(entry_shelf &made, const std::string &written) {
  entries fresh;
  fresh.splice(fresh.end(), made.make(written));
  return fresh; // a named list, moved out
}

TEST(list_of, moves_in_constant_time_and_leaves_the_source_empty) {
  entry_shelf made;
  entries l = numbered(made, "1 2 3");
  EXPECT_EQ(contents(l), "1 2 3");
  EXPECT_EQ(well_linked(l.c_list()), 3);

  // Declared after made, so the lists are destroyed before the shelf that holds their records.
  std::vector<entries> many;
  for (int i = 0; i < 20; ++i) { // grows, moving every list each time
    // NOLINTNEXTLINE(performance-inefficient-vector-operation): growing is the point
    many.push_back(numbered(made, std::to_string(i % 10)));
  }
  for (int i = 0; i < 20; ++i) {
    // List 13, for example, was written as "3". It must still hold that one record after the moves
    // caused by growth, with both neighbours' links pointing at the list's present address rather
    // than at the one it left.
    EXPECT_EQ(contents(many[static_cast<std::size_t>(i)]), std::to_string(i % 10));
    EXPECT_EQ(well_linked(many[static_cast<std::size_t>(i)].c_list()), 1);
  }

  entries taken(std::move(l));
  EXPECT_TRUE(l.empty()); // NOLINT(bugprone-use-after-move): left empty, by design
  // Zero from the link check, not just empty() being true: the source is a properly formed empty
  // list and can be used again, as the swap further down does.
  EXPECT_EQ(well_linked(l.c_list()), 0);
  EXPECT_EQ(contents(taken), "1 2 3");
  entries &other = made.make("7 8");
  entry &seven = other.front();
  // Move assignment onto a list that already holds records. What taken held, 1 2 3, is replaced
  // and not joined by 7 8.
  taken = std::move(other);
  EXPECT_EQ(contents(taken), "7 8");
  EXPECT_TRUE(other.empty()); // NOLINT(bugprone-use-after-move)
  // The record travelled with its list. Emptying the source by unlinking its records would leave
  // the flag false here.
  EXPECT_TRUE(seven.link.is_linked());

  entries &nine = made.make("9");
  // Called without a qualifier, so this finds the list's own swap by argument-dependent lookup.
  // The next one is the member, and it swaps with l, which is empty since it was moved from, so
  // one side must come out as a well-formed empty list.
  swap(taken, nine);
  EXPECT_EQ(contents(taken), "9");
  EXPECT_EQ(contents(nine), "7 8");
  taken.swap(l);
  EXPECT_EQ(contents(l), "9");
  EXPECT_TRUE(taken.empty());
  // After both swaps l holds 9, nine holds 7 8 and taken holds nothing, so the counts are 1 + 2 +
  // 0. A list whose links are broken would spoil the sum.
  EXPECT_EQ(well_linked(l.c_list()) + well_linked(nine.c_list()) + well_linked(taken.c_list()), 3);
}

TEST(list_of, moved_into_itself_keeps_its_records) {
  entry_shelf made;
  entries &l = made.make("1 2 3");
  // A second name for the same list, so that the assignment below has one object as both source
  // and target.
  entries &same = l;
  // An assignment that emptied the target before taking from the source would lose all three
  // records here, because they are the same list.
  l = std::move(same);
  EXPECT_EQ(contents(l), "1 2 3");
  EXPECT_EQ(well_linked(l.c_list()), 3);
  // Looks at the records from the shelf's side: each must still say that it is linked, and the
  // message names the one that does not.
  for (const entry &e : made.records()) {
    EXPECT_TRUE(e.link.is_linked()) << written(e);
  }
}

// A view refers to its C list: a copy shows the same one, and assigning a view re-points it.
TEST(view, copies_show_the_same_list_and_assigning_re_points_it) {
  entry_shelf made;
  entries &a = made.make("1 2");
  entries &b = made.make("7");
  entry_view seen(a.c_list());
  // Copying a view copies the reference to the C list and no records, so the push through copy
  // below must show up in seen and in a.
  entry_view copy = seen;
  copy.push_back(made.add("3"));
  EXPECT_EQ(&copy.c_list(), &a.c_list());
  EXPECT_EQ(contents(seen), "1 2 3");
  // Assignment changes which list copy refers to. The records of a are untouched, which the checks
  // on seen confirm after a push through copy has gone to b.
  copy = entry_view(b.c_list());
  EXPECT_EQ(&copy.c_list(), &b.c_list());
  copy.push_front(made.add("6"));
  EXPECT_EQ(contents(b), "6 7");
  EXPECT_EQ(contents(seen), "1 2 3");
  EXPECT_EQ(&seen.c_list(), &a.c_list());
}

TEST(list_of, a_record_holding_a_list_is_listed) {
  // Declaration order decides destruction: company goes first, then the departments with their
  // staff lists, and the shelf that holds the entries last. Each list is gone before the records
  // on it.
  entry_shelf made;
  // A deque, because emplace_back leaves the existing elements where they are. A vector could
  // relocate departments already linked into company, and the list would point at their old
  // places.
  std::deque<department> departments;
  sentlist::list_of<&department::in_company> company;
  for (const char *name : {"sales", "research"}) {
    department &d = departments.emplace_back();
    d.name = name;
    // numbered returns a temporary, so this is a move assignment into a list that is a member of
    // another record. The department is linked into company only afterwards, and its own link is
    // not involved.
    d.staff = numbered(made, "1 2");
    company.push_back(d);
  }
  EXPECT_EQ(company.size(), 2U);
  EXPECT_EQ(contents(company.back().staff), "1 2");
  company.clear();
}

// ---- The members of a mature intrusive list ----

TYPED_TEST(members, removes_and_disposes) {
  // One way of removing records, with the keys that must remain and the keys that must reach the
  // disposer, in the order in which they must reach it.
  struct removal {
    const char *name;
    void (*remove)(TypeParam &, std::vector<int> &disposed);
    const char *left;
    std::vector<int> disposed;
  };
  // Each row starts from 1 2 3 4. The disposers note the key and free nothing, since the records
  // belong to the shelf.
  const removal cases[] = {
      {"clear_and_dispose",
       [](TypeParam &l, std::vector<int> &d) {
         l.clear_and_dispose([&d](entry *e) { d.push_back(e->key); });
       },
       "",
       {1, 2, 3, 4}},
      {"remove_and_dispose_if",
       [](TypeParam &l, std::vector<int> &d) {
         // The first function picks the records and the second receives each one picked; the
         // return value counts them. Of the keys 1 to 4, two are even.
         EXPECT_EQ(l.remove_and_dispose_if([](const entry &e) { return e.key % 2 == 0; },
                                           [&d](entry *e) { d.push_back(e->key); }),
                   2U);
       },
       "1 3",
       {2, 4}},
      {"erase_and_dispose",
       [](TypeParam &l, std::vector<int> &d) {
         // Erases the second record, key 2. The iterator returned must stand at its successor, key
         // 3, as with a plain erase.
         auto after =
             l.erase_and_dispose(std::next(l.begin()), [&d](entry *e) { d.push_back(e->key); });
         EXPECT_EQ(after->key, 3);
       },
       "1 3 4",
       {2}},
      {"erase_and_dispose a run",
       [](TypeParam &l, std::vector<int> &d) {
         // The run is half open, so the record at last, key 4, stays. Its iterator is taken before
         // the erase and remains valid because that record is not unlinked, and the call must
         // return it.
         auto last = std::prev(l.end());
         EXPECT_EQ(l.erase_and_dispose(l.begin(), last, [&d](entry *e) { d.push_back(e->key); }),
                   last);
       },
       "4",
       {1, 2, 3}},
      {"remove_and_dispose",
       [](TypeParam &l, std::vector<int> &d) {
         // A copy that is on no list and has another address than the listed record. The removal
         // therefore has to compare by value: looking for this object itself would find nothing
         // and return 0.
         entry three = *std::next(l.begin(), 2);
         EXPECT_EQ(l.remove_and_dispose(three, [&d](entry *e) { d.push_back(e->key); }), 1U);
       },
       "1 2 4",
       {3}},
      {"erase a run",
       [](TypeParam &l, std::vector<int> &) { l.erase(l.begin(), l.end()); },
       "",
       {}},
  };
  for (const removal &c : cases) {
    SCOPED_TRACE(c.name);
    either_shelf<TypeParam> made;
    TypeParam &l = made.make("1 2 3 4");
    std::vector<int> disposed;
    c.remove(l, disposed);
    EXPECT_EQ(contents(l), c.left);
    // Compares the order as well as the keys, so a disposal running from the back would fail
    // although the same records were left.
    EXPECT_EQ(disposed, c.disposed);
    EXPECT_EQ(well_linked(l.c_list()), static_cast<long>(l.size()));
  }
}

TYPED_TEST(members, splices_from_another_list) {
  // Like the rows above, but with two lists: the operation, then what the target and the source
  // must hold.
  struct splicing {
    const char *name;
    void (*splice)(TypeParam &to, TypeParam &from);
    const char *to;
    const char *from;
  };
  // Each row starts from "1 2" and "7 8 9". The last three splice within from and leave to alone.
  // The delicate one places a record ahead of itself: unlinking it first and then linking it in
  // front of its own old place would tie it to itself.
  const splicing cases[] = {
      {"all of it", [](TypeParam &to, TypeParam &from) { to.splice(std::next(to.begin()), from); },
       "1 7 8 9 2", ""},
      {"all of an empty list",
       [](TypeParam &to, TypeParam &from) {
         // Splicing an empty list must do nothing. Linking its first and last records without
         // looking would pull its ends into the target.
         from.clear();
         to.splice(to.begin(), from);
       },
       "1 2", ""},
      {"one record",
       [](TypeParam &to, TypeParam &from) { to.splice(to.end(), from, std::next(from.begin())); },
       "1 2 8", "7 9"},
      {"a run",
       [](TypeParam &to, TypeParam &from) {
         // Takes the run from the second record to the end, 8 9, and puts it ahead of 1, so 7
         // alone remains behind.
         to.splice(to.begin(), from, std::next(from.begin()), from.end());
       },
       "8 9 1 2", "7"},
      {"one record ahead of itself",
       [](TypeParam &, TypeParam &from) { from.splice(from.begin(), from, from.begin()); }, "1 2",
       "7 8 9"},
      {"one record ahead of its successor",
       [](TypeParam &, TypeParam &from) {
         // The position is 8 and the record is 7, which already stands right before it. Nothing
         // may change: from stays 7 8 9.
         from.splice(std::next(from.begin()), from, from.begin());
       },
       "1 2", "7 8 9"},
      {"one record within its list",
       [](TypeParam &, TypeParam &from) { from.splice(from.begin(), from, std::prev(from.end())); },
       "1 2", "9 7 8"},
  };
  for (const splicing &c : cases) {
    SCOPED_TRACE(c.name);
    either_shelf<TypeParam> made;
    TypeParam &to = made.make("1 2");
    TypeParam &from = made.make("7 8 9");
    c.splice(to, from);
    EXPECT_EQ(contents(to), c.to);
    EXPECT_EQ(contents(from), c.from);
    // Both lists are checked, since a splice rewrites links on each side: where the records arrive
    // and where the gap closes.
    EXPECT_EQ(well_linked(to.c_list()), static_cast<long>(to.size()));
    EXPECT_EQ(well_linked(from.c_list()), static_cast<long>(from.size()));
  }
}

TYPED_TEST(members, iterator_to_and_s_iterator_to_find_a_record_in_constant_time) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1 2 3");
  entry &two = *std::next(l.begin());
  // The static form is given the record and no list, so it has nothing but the record's own link
  // to work from. It must agree with the iterator reached by walking.
  EXPECT_EQ(TypeParam::s_iterator_to(two), std::next(l.begin()));
  EXPECT_EQ(l.iterator_to(two), std::next(l.begin()));
  const entry &constant = two;
  // A const record gives a const_iterator, which is why it is compared with one counted from
  // cbegin().
  EXPECT_EQ(TypeParam::s_iterator_to(constant), std::next(l.cbegin()));
}

TYPED_TEST(members, splicing_a_run_to_its_own_place_changes_nothing) {
  struct splicing {
    const char *name;
    void (*splice)(TypeParam &);
  };
  // In each row the position is the run's first record or its end, so the run is already where it
  // is sent and 1 2 3 must stay. Taking the run out and then linking it next to a neighbour inside
  // it would close it into a ring.
  const splicing cases[] = {
      {"a run ahead of its first",
       [](TypeParam &l) { l.splice(std::next(l.begin()), l, std::next(l.begin()), l.end()); }},
      {"a run ahead of its end", [](TypeParam &l) { l.splice(l.end(), l, l.begin(), l.end()); }},
      {"a whole list ahead of its first, without the list",
       [](TypeParam &l) { l.splice(l.begin(), l.begin(), l.end()); }},
      {"through a view", [](TypeParam &l) {
         // A view built over the list under test, whichever kind that is. The run 1 2 is spliced
         // ahead of 1, with the position, the source and the target all given through the view.
         entry_view seen(l.c_list());
         seen.splice(seen.begin(), seen, seen.begin(), std::prev(seen.end()));
       }}};
  for (const splicing &c : cases) {
    SCOPED_TRACE(c.name);
    either_shelf<TypeParam> made;
    TypeParam &l = made.make("1 2 3");
    c.splice(l);
    ASSERT_EQ(well_linked(l.c_list()), 3); // a cycle would make the walk below endless
    EXPECT_EQ(contents(l), "1 2 3");
  }
}

TYPED_TEST(members, shifts_rotate_by_n_mod_size) {
  struct shift {
    const char *list;
    bool forward;
    // The parameter's own size type; typename is needed because it depends on TypeParam.
    typename TypeParam::size_type n;
    const char *after;
  };
  // Shifting backward by 1 brings the last record to the front, and shifting forward by 1 sends
  // the first to the back. Counts beyond the size wrap: 7 on five records acts as 2 and 8 as 3,
  // and forward by 3 equals backward by 2, so both give 4 5 1 2 3. The empty lists matter because
  // a remainder by their size would divide by zero.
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
    either_shelf<TypeParam> made;
    TypeParam &l = made.make(c.list);
    if (c.forward) {
      l.shift_forward(c.n);
    } else {
      l.shift_backwards(c.n);
    }
    EXPECT_EQ(contents(l), c.after);
    // The number of records is worked out from the string: one-digit keys with single spaces take
    // 2n - 1 characters, so "1 2 3 4 5" has 9 and (9 + 1) / 2 is 5, while "" gives 1 / 2, which is
    // 0.
    EXPECT_EQ(well_linked(l.c_list()), static_cast<long>(std::string(c.list).size() + 1) / 2);
  }
  // Without an argument a shift moves by one record. The checks below run on one list in sequence,
  // so each expected string starts from the one before.
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1 2 3");
  l.shift_forward();
  EXPECT_EQ(contents(l), "2 3 1");
  // Shifts the same list through a temporary view, undoing the forward shift: 2 3 1 goes back to 1
  // 2 3.
  entry_view(l.c_list()).shift_backwards();
  EXPECT_EQ(contents(l), "1 2 3");
  l.shift_backwards();
  EXPECT_EQ(contents(l), "3 1 2");
  // The deprecated spelling, which older callers still use, is shift_backwards.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  l.shift_backward();
  EXPECT_EQ(contents(l), "2 3 1");
  // The spelling has to accept a count too. From 2 3 1, the last two records come to the front as
  // 3 1 and 2 follows.
  l.shift_backward(2);
#pragma GCC diagnostic pop
  EXPECT_EQ(contents(l), "3 1 2");
}

TYPED_TEST(members, inserts_and_assigns_a_range_of_records) {
  either_shelf<TypeParam> made;
  TypeParam &l = made.make("1 2");
  // These records live in the test rather than on the shelf. The vector must not grow while they
  // are linked, because growing would move them away from the addresses the list holds.
  std::vector<entry> more = {{7, ' ', {}}, {8, ' ', {}}, {9, ' ', {}}};
  l.insert(std::next(l.begin()), more.begin(), more.end());
  EXPECT_EQ(contents(l), "1 7 8 9 2");
  // Insertion links the range's own records, as the address shows, and makes no copies of them.
  EXPECT_EQ(&*std::next(l.begin()), &more[0]);
  entry &one = l.front();
  // Records 8 and 9 are on this very list when they are assigned to it, so the old contents must
  // be unlinked before the new ones go in. Afterwards 1, 2 and 7 are on no list; the flags of 1
  // and 7 are checked.
  l.assign(std::next(more.begin()), more.end());
  EXPECT_EQ(contents(l), "8 9");
  EXPECT_FALSE(one.link.is_linked());
  EXPECT_FALSE(more[0].link.is_linked());
  std::deque<entry> other = {{4, ' ', {}}};
  entry_view(l.c_list()).assign(other.begin(), other.end());
  EXPECT_EQ(contents(l), "4");
  EXPECT_EQ(well_linked(l.c_list()), 1);
  // more and other are destroyed before made, which handed out the list. Emptying it here means it
  // does not refer to the record in other once that is gone.
  l.clear();
}

TEST(list_of, finds_its_list_from_its_end) {
  entry_shelf made;
  std::vector<entries> lists;
  // The middle list is empty, so its end() is also its begin(), and the list has to be found with
  // no record to start from. Being pushed into a vector, the lists have also been moved before
  // they are asked.
  for (const char *written : {"1", "", "2 3"}) {
    lists.push_back(numbered(made, written));
  }
  for (entries &l : lists) {
    EXPECT_EQ(&entries::container_from_end_iterator(l.end()), &l);
    const entries &seen = l;
    EXPECT_EQ(&entries::container_from_end_iterator(seen.end()), &l);
  }
  // Taken before the splice, which empties this list. An end iterator belongs to its list and not
  // to the records ahead of it, so afterwards it must still lead to lists[2], not to lists[0],
  // where 2 3 went.
  auto last = lists[2].end();
  lists[0].splice(lists[0].begin(), lists[2]);
  EXPECT_EQ(&entries::container_from_end_iterator(last), &lists[2]);
}

// Ordered as std::list<int> of the same keys orders.
TYPED_TEST(members, compares_lexicographically_over_the_records) {
  // The pairs cover empty lists, equal ones, a list that is a prefix of the other, and a first
  // difference that outweighs length, as with "2" against "1 9". "1 2b" against "1 2" must count
  // as equal, because the expected results come from the keys and leave out the tags.
  const std::pair<const char *, const char *> cases[] = {
      {"", ""},     {"", "1"},       {"1 2", "1 2"},   {"1 2", "1 2 3"},   {"1 3", "1 2 3"},
      {"2", "1 9"}, {"1 2b", "1 2"}, {"5 5 5", "5 5"}, {"1 2 3", "1 2 4"}, {"9", ""},
  };
  for (const auto &[left, right] : cases) {
    SCOPED_TRACE(std::string("[") + left + "] against [" + right + "]");
    either_shelf<TypeParam> made;
    TypeParam &a = made.make(left);
    TypeParam &b = made.make(right);
    std::list<int> keys_a;
    std::list<int> keys_b;
    for (const entry &e : a) {
      keys_a.push_back(e.key);
    }
    for (const entry &e : b) {
      keys_b.push_back(e.key);
    }
    // Each operator is held against std::list's answer for the same keys, so a mistake in one of
    // them cannot hide behind another.
    EXPECT_EQ(a == b, keys_a == keys_b);
    EXPECT_EQ(a != b, keys_a != keys_b);
    EXPECT_EQ(a < b, keys_a < keys_b);
    EXPECT_EQ(a <= b, keys_a <= keys_b);
    EXPECT_EQ(a > b, keys_a > keys_b);
    EXPECT_EQ(a >= b, keys_a >= keys_b);
    // The two views refer to different C lists, yet they must compare equal when the records are
    // equal: they compare what they show and not which list they show.
    entry_view seen_a(a.c_list());
    entry_view seen_b(b.c_list());
    EXPECT_EQ(seen_a == seen_b, keys_a == keys_b);
    EXPECT_EQ(seen_a < seen_b, keys_a < keys_b);
    EXPECT_EQ(seen_a >= seen_b, keys_a >= keys_b);
#if defined(SENTLIST_THREE_WAY)
    // Asks for the ordering itself, and not just for its sign as the relational operators do.
    EXPECT_EQ(a <=> b, keys_a <=> keys_b);
    EXPECT_EQ(seen_a <=> seen_b, keys_a <=> keys_b);
#endif
  }
}

#if defined(SENTLIST_THREE_WAY)
// A record's own <=> decides, whatever ordering it gives: here a partial one, where a value
// that is not a number orders with nothing.
struct measurement {
  double value;
  sentlist::link link;
  // Comparing doubles with <=> yields a std::partial_ordering, unordered when either side is not a
  // number.
  std::partial_ordering operator<=>(const measurement &other) const {
    return value <=> other.value;
  }
  // Written out because a <=> that is not defaulted does not bring an == with it, and equality of
  // records needs one.
  bool operator==(const measurement &other) const {
    return value == other.value;
  }
};

TEST(list_of, compares_by_the_records_own_three_way_ordering) {
  const double not_a_number = std::numeric_limits<double>::quiet_NaN();
  // The four results in turn: unordered, since 1 equals 1 and the next pair involves a value that
  // is not a number; less, from 2 against 3; greater, from 2 against 1 although that side is
  // shorter; and equivalent.
  const std::vector<double> cases[][2] = {
      {{1, not_a_number}, {1, 2}}, {{1, 2}, {1, 3}}, {{2}, {1, 2}}, {{1}, {1}}};
  for (const auto &[left, right] : cases) {
    // A deque keeps its elements in place while it grows at the end, so records already linked
    // into a or b stay where the lists point. It is declared before both lists and so outlives
    // them.
    std::deque<measurement> records;
    sentlist::list_of<&measurement::link> a;
    sentlist::list_of<&measurement::link> b;
    for (double value : left) {
      a.push_back(records.emplace_back(measurement{value, {}}));
    }
    for (double value : right) {
      b.push_back(records.emplace_back(measurement{value, {}}));
    }
    // std::vector compares its doubles lexicographically with the same kind of ordering and serves
    // as the reference.
    const std::partial_ordering expected = left <=> right;
    EXPECT_EQ(a <=> b, expected);
    sentlist::view<&measurement::link> seen(a.c_list());
    EXPECT_EQ(seen <=> sentlist::view<&measurement::link>(b.c_list()), expected);
    a.clear();
    b.clear();
  }
}
#endif

// ---- Rotations against Boost.Intrusive's ----

#if defined(SENTLIST_TEST_BOOST)
struct boost_record : boost::intrusive::list_base_hook<> {
  int number = 0;
};

// The numbers, in order, after Boost.Intrusive's list shifts them by n. Its shifts take n steps
// around the list, so beyond a few turns n is given as n mod size, which rotates the same.
std::vector<int> shifted_by_boost(const std::vector<int> &numbers, bool forward, std::uint64_t n) {
  // Sized once and never grown, so the hooks keep their addresses while the records are linked.
  std::vector<boost_record> records(numbers.size());
  boost::intrusive::list<boost_record> shifted;
  for (std::size_t at = 0; at < numbers.size(); ++at) {
    records[at].number = numbers[at];
    shifted.push_back(records[at]);
  }
  std::uint64_t size = numbers.size();
  std::uint64_t steps = n;
  // For 6 records the limit is 22, so counts up to 22 go to Boost unchanged and test the wrapping
  // itself. UINT64_MAX is reduced to 3 steps, as stepping through the full count would never
  // finish in practice. Size 0 is handled apart, since the remainder would divide by zero.
  if (n > 3 * size + 4) {
    steps = size == 0 ? 0 : n % size;
  }
  if (forward) {
    shifted.shift_forward(static_cast<std::size_t>(steps));
  } else {
    shifted.shift_backwards(static_cast<std::size_t>(steps));
  }
  std::vector<int> after;
  for (const boost_record &r : shifted) {
    after.push_back(r.number);
  }
  shifted.clear();
  return after;
}
#endif

// Every n from 0 to three turns and more, and the largest, on lists of up to 6 records.
TYPED_TEST(members, shifts_rotate_as_boost_intrusives_do) {
#if defined(SENTLIST_TEST_BOOST)
  for (std::uint64_t size = 0; size <= 6; ++size) {
    // Starts with the largest count, where adding to n or negating it would wrap around, and then
    // takes each small count from 0.
    std::vector<std::uint64_t> shifts = {UINT64_MAX};
    for (std::uint64_t n = 0; n <= 3 * size + 4; ++n) {
      shifts.push_back(n);
    }
    std::string written;
    std::vector<int> numbers;
    for (int number = 0; number < static_cast<int>(size); ++number) {
      if (!written.empty()) {
        written.push_back(' ');
      }
      // One digit per record, which holds because there are at most six. Size 3 is written "0 1
      // 2", and numbers holds the same values for the reference.
      written.push_back(static_cast<char>('0' + number));
      numbers.push_back(number);
    }
    for (bool forward : {true, false}) {
      for (std::uint64_t n : shifts) {
        SCOPED_TRACE("[" + written + (forward ? "] forward by " : "] backwards by ") +
                     std::to_string(n));
        // The list is built anew for each count, so a rotation always starts from ascending order
        // and failures do not carry over.
        either_shelf<TypeParam> made;
        TypeParam &l = made.make(written);
        if (forward) {
          l.shift_forward(n);
        } else {
          l.shift_backwards(n);
        }
        std::vector<int> keys;
        for (const entry &e : l) {
          keys.push_back(e.key);
        }
        EXPECT_EQ(keys, shifted_by_boost(numbers, forward, n));
        // The keys are read in a forward walk; this adds the backward links and the count, also
        // for the empty list, where it must be 0.
        EXPECT_EQ(well_linked(l.c_list()), static_cast<long>(size));
      }
    }
  }
#elif defined(SENTLIST_TEST_CROSS_BUILT)
  GTEST_SKIP() << "a cross build, which finds no Boost.Intrusive for its target: the native "
                  "build compares the rotations with it";
#else
  const char *ci = std::getenv("CI");
  // getenv gives null when the variable is unset, and building a std::string from null is
  // undefined, so the test for null comes first. Under CI the missing reference is a failure,
  // while elsewhere the test is skipped.
  if (ci != nullptr && std::string(ci) == "true") {
    FAIL() << "Boost.Intrusive, the rotations' reference, is missing (Debian's libboost-dev)";
  }
  GTEST_SKIP() << "Boost.Intrusive, the rotations' reference, is missing (Debian's libboost-dev)";
#endif
}

// ---- Against std::list ----

// Two lists of records and two std::lists of the records' numbers, driven by the same random
// operations, every member of the layer among them; after every step each list holds the same
// records in the same order as its std::list, its links are right both ways, and exactly the
// listed records say they are linked. Keys repeat, so that the stable operations and the
// comparisons meet equal records.
class against_std_list {
public:
  // Enough records for each of the six keys to occur six or seven times, while a run often finds
  // some of them linked and others free.
  static constexpr int record_count = 40;

  against_std_list() : records_(record_count) {
    for (int number = 0; number < record_count; ++number) {
      // A record is known by its number, its index in records_. Its key repeats every six and its
      // tag every 26, so record 27 has key 3 and tag b.
      at(number).key = number % 6;
      at(number).tag = static_cast<char>('a' + number % 26);
    }
  }

  // The lists are tied to the links inside this object's records_, so a copy would need lists over
  // its own records.
  against_std_list(const against_std_list &) = delete;
  against_std_list &operator=(const against_std_list &) = delete;

  ~against_std_list() {
    lists_[0].clear();
    lists_[1].clear();
  }

  // One random operation on one or both lists; the name of what it did.
  const char *step(std::mt19937 &random) {
    // A random number from 0 to bound - 1. The bound must be at least 1, as 0 - 1 would wrap to
    // the largest size. For that reason callers add 1 to a size where the end is a valid position,
    // and return early on an empty model where it is not.
    auto below = [&random](std::size_t bound) {
      return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    // l and model are always the pair with the same index, and other and other_model are the
    // remaining pair, so each operation is done twice: on the records and on their numbers.
    std::size_t which = below(2);
    entries &l = lists_[which];
    std::list<int> &model = models_[which];
    entries &other = lists_[1 - which];
    std::list<int> &other_model = models_[1 - which];
    // The models hold record numbers, so they must be compared through the keys those numbers
    // stand for. Comparing the numbers themselves would never meet a tie.
    auto by_key = [this](int a, int b) { return at(a).key < at(b).key; };
    // Draws 0 to 21. The last value has no case of its own and falls to default.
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
      // The added 1 lets the position be end(), and also keeps the bound above zero when the list
      // is empty.
      std::size_t position = below(model.size() + 1);
      l.insert(std::next(l.begin(), offset(position)), at(fresh[0]));
      model.insert(std::next(model.begin(), offset(position)), fresh[0]);
      return "insert";
    }
    case 2: {
      // May ask for no records at all, so inserting an empty range is covered too.
      std::vector<int> fresh = unlinked(below(5));
      // The free records need not lie side by side in records_, so the range is one of references.
      // Inserting them links the records referred to.
      std::vector<std::reference_wrapper<entry>> range = records_numbered(fresh);
      std::size_t position = below(model.size() + 1);
      l.insert(std::next(l.begin(), offset(position)), range.begin(), range.end());
      model.insert(std::next(model.begin(), offset(position)), fresh.begin(), fresh.end());
      return "insert a range";
    }
    case 3: {
      // Chosen before the assignment, so these are records on neither list. Assigning records that
      // are already on the list has its own test above.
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
      // Picks the end of the run at or after its start. With 5 records and first 2, below(4) is
      // added and last lies from 2 to 5, so empty runs and runs up to the end both occur.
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
      // The record leaves through its own link, without the list being named. The list must then
      // be right by its links alone, size() included.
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
      // Within one list the position may be the record itself or its successor. std::list defines
      // both as doing nothing, so the model can make the same call.
      entries &to = within ? l : other;
      std::list<int> &to_model = within ? model : other_model;
      std::size_t from = below(model.size());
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
      // A position strictly inside the run has no meaning, so it is moved to one of the run's
      // ends: with first 1, last 4 and before 2, it becomes 1 or 4.
      if (within && before > first && before < last) {
        before = below(2) == 0 ? first : last;
      }
      to.splice(std::next(to.begin(), offset(before)), l, std::next(l.begin(), offset(first)),
                std::next(l.begin(), offset(last)));
      // The records must not have moved, so the model is left as it is and the comparison after
      // the step still applies. A position equal to last is allowed for std::list and goes on to
      // the call below.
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
      // Afterwards l must be empty and ready for use, since later steps may pick it again.
      other.splice(std::next(other.begin(), offset(before)), l);
      other_model.splice(std::next(other_model.begin(), offset(before)), model);
      return "splice a whole list";
    }
    case 11:
      l.reverse();
      model.reverse();
      return "reverse";
    case 12:
      // Sorts by the records' own ordering, against by_key on the model. std::list's sort is
      // stable, and the models tell equal keys apart by number, so an unstable sort would show up
      // as a different order.
      l.sort();
      model.sort(by_key);
      return "sort";
    case 13:
      // Both pairs are sorted first because merging requires it. Among equal keys l's records must
      // come before other's, as std::list does it, and other ends up empty.
      l.sort();
      model.sort(by_key);
      other.sort();
      other_model.sort(by_key);
      l.merge(other);
      model.merge(other_model, by_key);
      return "merge";
    case 14:
      // Of neighbours with equal keys the first stays. The numbers in the model show which one
      // that was, where keys alone could not.
      l.unique();
      model.unique([this](int a, int b) { return at(a).key == at(b).key; });
      return "unique";
    case 15: {
      int key = static_cast<int>(below(6));
      auto removed = l.remove_if([key](const entry &e) { return e.key == key; });
      // Holds the size before the removal, so the difference afterwards is the number the list
      // must have reported.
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
      // Worked out before anything is removed: the numbers of the records with the same key, in
      // list order, which is the order the disposer must see them in.
      std::vector<int> expected;
      for (int number : model) {
        if (at(number).key == at(value).key) {
          expected.push_back(number);
        }
      }
      std::vector<int> disposed;
      auto dispose = [this, &disposed](entry *e) { disposed.push_back(number_of(*e)); };
      if (below(2) == 0) {
        // at(value) may be on l itself, so the record being compared with can be unlinked while
        // the walk still has records to look at. Those that follow must be matched all the same.
        l.remove_and_dispose(at(value), dispose);
      } else {
        l.remove(at(value));
        // Plain remove reports no records, so the expected ones are filled in to satisfy the check
        // below. The comparison of the whole lists after the step still tests what was removed.
        disposed = expected;
      }
      const int key = at(value).key;
      model.remove_if([this, key](int number) { return at(number).key == key; });
      expect(disposed == expected, "remove_and_dispose disposed other records");
      return "remove by value";
    }
    case 17: {
      // Rotations as Boost.Intrusive's, where it is installed; by any n, the largest too.
      std::uint64_t n = below(8) == 0 ? UINT64_MAX : below(3 * model.size() + 5);
      bool forward = below(2) == 0;
      // std::list has no shift, so the model's numbers are copied out, rotated here and assigned
      // back.
      std::vector<int> numbers(model.begin(), model.end());
      if (forward) {
        l.shift_forward(n);
      } else {
        l.shift_backwards(n);
      }
#if defined(SENTLIST_TEST_BOOST)
      numbers = shifted_by_boost(numbers, forward, n);
#else
      if (!numbers.empty()) {
        // With 5 numbers and n 7 the cut is 2. Forward starts the result at index 2, giving 3 4 5
        // 1 2 from 1 2 3 4 5; backward starts it at 5 - 2, giving 4 5 1 2 3. A cut of 0 going
        // backward starts at the end, which std::rotate leaves unchanged.
        std::uint64_t cut = n % numbers.size();
        std::rotate(numbers.begin(),
                    std::next(numbers.begin(), offset(forward ? cut : numbers.size() - cut)),
                    numbers.end());
      }
#endif
      model.assign(numbers.begin(), numbers.end());
      return forward ? "shift_forward" : "shift_backwards";
    }
    case 18: {
      // Comparing the models directly would order record numbers, so the keys are gathered first;
      // the lists are expected to compare by them.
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
      // Exchanges the contents and not the identities: l and other still name the same two list
      // objects, as model and other_model do, so the pairing by index holds.
      l.swap(other);
      model.swap(other_model);
      return "swap";
    case 20:
      // Clears on one draw in four of this case, about one step in 88, so the lists have time to
      // fill between clears.
      if (below(4) == 0) {
        l.clear();
        model.clear();
        return "clear";
      }
      return "nothing";
    default:
      // The lists have been swapped and spliced many times by now. Each end must still lead to its
      // own list object, wherever the records have gone.
      expect(&entries::container_from_end_iterator(l.end()) == &l &&
                 &entries::container_from_end_iterator(other.end()) == &other,
             "container_from_end_iterator found another list");
      return "container_from_end_iterator";
    }
  }

  // What differs from the std::lists, or an empty string.
  std::string differences() const {
    // Starts with what expect() noted. That text is never cleared, so a disagreement found inside
    // a step is still reported once the step is over.
    std::string found = mismatch_;
    std::vector<bool> listed(record_count, false);
    for (std::size_t which = 0; which < 2; ++which) {
      // Checked before the walk and returned from at once, since a loop over damaged links might
      // never end.
      if (well_linked(lists_[which].c_list()) != static_cast<long>(models_[which].size())) {
        return found + "list " + std::to_string(which) + " is not linked right";
      }
      std::vector<int> numbers;
      for (const entry &e : lists_[which]) {
        numbers.push_back(number_of(e));
        // Marks the record as found on a list, so that the last loop can hold each record's own
        // flag against it.
        listed[static_cast<std::size_t>(number_of(e))] = true;
      }
      if (numbers != std::vector<int>(models_[which].begin(), models_[which].end())) {
        found += "list " + std::to_string(which) + " holds other records; ";
      }
    }
    for (int number = 0; number < record_count; ++number) {
      // Works both ways: a record on a list must say it is linked, and one on neither must not.
      // This catches a removal that leaves a stale link, which the lists alone would not show.
      // unlinked() relies on the same flag to find free records.
      if (at(number).link.is_linked() != listed[static_cast<std::size_t>(number)]) {
        found += "record " + std::to_string(number) + " says it is linked wrongly; ";
      }
    }
    return found;
  }

private:
  // Collects the message rather than failing on the spot, so the test can report it together with
  // the seed and the step.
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
    // The distance from the start of records_, so e must be one of its elements and not a copy.
    // Going by address also keeps records with equal keys apart.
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
    // Stops at count or when the records run out, so the result may be shorter than asked for, or
    // empty; the cases that need a record check for that.
    for (int number = 0; number < record_count && found.size() < count; ++number) {
      if (!at(number).link.is_linked()) {
        found.push_back(number);
      }
    }
    return found;
  }

  std::vector<entry> records_; // declared before the lists, so they outlive them
  // Both lists use the same link in each record, so a record is on at most one of them at a time.
  entries lists_[2];
  // models_[i] mirrors lists_[i] and holds record numbers, not keys.
  std::list<int> models_[2];
  std::string mismatch_;
};

TEST(list_of, random_operations_do_what_they_do_to_a_std_list) {
  for (unsigned seed : {1U, 2U, 3U}) {
    // The seed fixes the engine's output, but the standard leaves open how
    // std::uniform_int_distribution uses it, so the same seed may give other steps with another
    // standard library.
    std::mt19937 random(seed);
    against_std_list lists;
    std::map<std::string, int> done;
    for (int step = 0; step < 20000; ++step) {
      const char *what = lists.step(random);
      ++done[what];
      // Stops at the first difference, because later steps would build on lists that no longer
      // match. The message gives the seed, the step and the operation needed to find the place
      // again.
      ASSERT_EQ(lists.differences(), "") << "seed " << seed << ", step " << step << ": " << what;
    }
    // The operations that must have run at least once for this seed. Without this a case that
    // always returned early would go unnoticed. The names that report an idle step are not asked
    // for.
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
      // Looking up a name that was never counted adds it with 0, which fails the comparison as it
      // should.
      EXPECT_GT(done[expected], 0) << expected << " never ran";
    }
  }
}

} // namespace
