// A consumer's program that uses every public name of both headers, next to the names a
// consumer may well have of its own: std::list under using namespace std, and an ASSERT macro
// defined before the headers (CONSUMER_ASSERT_BEFORE) or after them (CONSUMER_ASSERT_AFTER), and
// headers of its own whose include guards have generic names.
// Built by the compile matrix with each compiler and standard, without exceptions or RTTI and
// with strict warnings as errors. Ends with status 0 when every operation did what it says.
#include <list>
using namespace std;

// A consumer's own list/list.hpp and list/sentlist.hpp, with the guards such files would have:
// the library's headers must still be read.
#define LIST_LIST_HPP
#define LIST_SENTLIST_HPP

#if defined(CONSUMER_ASSERT_BEFORE) || defined(CONSUMER_ASSERT_AFTER)
#define SENTLIST_NO_ASSERT // the consumer has an ASSERT of its own
#endif

#if defined(CONSUMER_ASSERT_BEFORE)
// The name failed_checks is looked up where the macro is used, so it may be declared further down,
// but a use above that declaration would not compile.
#define ASSERT(condition) ((condition) ? static_cast<void>(0) : static_cast<void>(++failed_checks))
#endif

#include "list/list.hpp"
#include "list/sentlist.hpp"

#if defined(CONSUMER_ASSERT_AFTER)
// SENTLIST_NO_ASSERT must be set before the headers for this to compile cleanly: a second,
// different definition of ASSERT on top of the library's would be a macro redefinition.
#define ASSERT(condition) ((condition) ? static_cast<void>(0) : static_cast<void>(++failed_checks))
#endif

#include <cstdio>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

// Raised only by the consumer's one-argument ASSERT. In a build that uses the library's ASSERT
// nothing here changes it, so it stays 0.
static int failed_checks = 0;

#if !defined(ASSERT)
#error "ASSERT is the library's when the consumer has none"
#endif

namespace {

// std::list and the library's list side by side.
std::list<int> standard_list = {1, 2};

// Records whose operator& is not theirs to use: the library takes their addresses as
// std::addressof does.
struct number {
  int value;
  list_elem elem;
  // Taking a member's address, as in &numbers[0].elem, still works, because the & there applies to
  // the elem and not to the number. For a whole record use std::addressof.
  void operator&() const = delete;
};

bool operator==(const number &a, const number &b) {
  return a.value == b.value;
}

bool operator<(const number &a, const number &b) {
  return a.value < b.value;
}

// The aux pointer must point to an int, since each call counts itself there. Both links must be
// the elem of a number, because record_of steps back from the link to the record that holds it.
bool less(const list_elem *a, const list_elem *b, void *aux) {
  ++*static_cast<int *>(aux);
  return sentlist::record_of<&number::elem>(a)->value <
         sentlist::record_of<&number::elem>(b)->value;
}

void no_flush() {}

#if defined(CONSUMER_ASSERT_BEFORE) || defined(CONSUMER_ASSERT_AFTER)
// The consumer's ASSERT takes the condition alone, while the library's also takes a message; CHECK
// hides the difference so that the checks below are written once.
#define CHECK(condition) ASSERT(condition)
#else
#define CHECK(condition) ASSERT(condition, "consumer check")
#endif

// Expects the values 1 to 4 in order. Lists are declared as ::list because using namespace std
// makes the plain name ambiguous with std::list. Some records are still linked to the local list
// on return; cpp_layer pushes them afresh, which a list_elem allows since it keeps no unlinked
// state.
void c_interface(number (&numbers)[4]) {
  static_assert(SENTLIST_VERSION_MAJOR >= 1 && SENTLIST_VERSION_MINOR >= 0 &&
                SENTLIST_VERSION_PATCH >= 0);
  void (*fail)(const char *) = &list_assertion_failed;
  CHECK(fail != nullptr);
  // Passes a real function first and null second, so no_flush does not stay installed for the
  // checks that follow.
  list_set_assertion_flush(no_flush);
  list_set_assertion_flush(nullptr);

  ::list l;
  ::list other;
  list_init(&l);
  list_init(&other);
  CHECK(list_empty(&l) && list_begin(&l) == list_end(&l) && list_rbegin(&l) == list_rend(&l));
  // On an empty list the two sentinels are what the end positions return: head for the reverse
  // walk, tail for the forward one.
  CHECK(list_head(&l) == list_rend(&l) && list_tail(&l) == list_end(&l));
  list_push_back(&l, &numbers[0].elem);
  list_push_front(&l, &numbers[1].elem);
  list_insert(list_end(&l), &numbers[2].elem);
  list_push_back(&other, &numbers[3].elem);
  CHECK(list_size(&l) == 3 && list_front(&l) == &numbers[1].elem &&
        list_back(&l) == &numbers[2].elem);
  CHECK(list_next(list_head(&l)) == &numbers[1].elem &&
        list_prev(list_tail(&l)) == &numbers[2].elem);
  // The lists hold 2, 1, 3 and 4 here. Splicing the whole of other before the end gives 2, 1, 3, 4
  // and leaves other empty.
  list_splice(list_end(&l), list_begin(&other), list_end(&other));
  CHECK(list_empty(&other) && list_size(&l) == 4);
  list_reverse(&l);
  int calls = 0;
  list_less_cb *by_value = less;
  list_sort(&l, by_value, &calls);
  CHECK(calls > 0 && list_front(&l) == &numbers[0].elem);
  // Reversing the sorted list gives 4, 3, 2, 1, so the second sort has real work to do and cannot
  // pass on the first one's result.
  list_reverse(&l);
  list_sort_fast(&l, by_value, &calls);
  CHECK(list_front(&l) == &numbers[0].elem && list_back(&l) == &numbers[3].elem);
  CHECK(list_max(&l, by_value, &calls) == &numbers[3].elem);
  CHECK(list_min(&l, by_value, &calls) == &numbers[0].elem);
  // The condition pops 1 before list_begin is evaluated, so the element removed is 2, leaving 3,
  // 4. Inserting 1 in order and popping the back then gives 1, 3, which has no duplicates, hence
  // the size of 2 below.
  list_remove(list_pop_front(&l) == &numbers[0].elem ? list_begin(&l) : list_end(&l));
  list_insert_ordered(&l, &numbers[0].elem, by_value, &calls);
  list_pop_back(&l);
  list_unique(&l, &other, by_value, &calls);
  CHECK(list_size(&l) == 2);
}

struct entry {
  int value;
  sentlist::link link;
  void operator&() const = delete;
  bool operator<(const entry &other) const {
    return value < other.value;
  }
  bool operator==(const entry &other) const {
    return value == other.value;
  }
};

// Inherits its link from entry, to check that link_offset accepts a record type derived from the
// one that declares the member.
struct base_entry : entry {};

#if __cplusplus >= 202002L
// Makes the compiler reject registry if it ever needs run-time initialisation; the keyword exists
// only from C++20 on.
constinit
#endif
    sentlist::list_of<&entry::link>
        registry; // ready before any initialiser runs

void cpp_layer(number (&numbers)[4]) {
  using record = sentlist::record_t<&number::elem>;
  static_assert(sizeof(sentlist::link_traits<&number::elem>::record) == sizeof(record));
  static_assert(!sentlist::link_traits<&number::elem>::knows_unlinked &&
                sentlist::link_traits<&entry::link>::knows_unlinked);
  static_assert(std::is_same_v<sentlist::link_traits<&entry::link>::link_type, sentlist::link>);
  CHECK(sentlist::link_offset<&number::elem>() > 0);
  // The inner parentheses are needed: the preprocessor does not treat angle brackets as grouping,
  // so the comma between template arguments would split the condition into two macro arguments.
  CHECK(
      (sentlist::link_offset<&entry::link, base_entry>() == sentlist::link_offset<&entry::link>()));
  const list_elem *const_link =
      sentlist::link_of<&number::elem>(static_cast<const number &>(numbers[0]));
  CHECK(sentlist::record_of<&number::elem>(const_link) == std::addressof(numbers[0]));

  sentlist::list_of<&number::elem> owned;
  // Shares the list inside owned, so every change made through the view is a change to owned as
  // well.
  sentlist::view<&number::elem> view(owned.c_list());
  for (number &n : numbers) {
    view.push_back(n);
  }
  CHECK(!view.empty() && view.size() == 4 &&
        std::addressof(view.front()) == std::addressof(numbers[0]) &&
        std::addressof(view.back()) == std::addressof(numbers[3]));
  sentlist::basic_iterator<&number::elem, false> first = view.begin();
  sentlist::view<&number::elem>::const_iterator constant = first;
  CHECK(constant == view.cbegin() && first != view.end() && view.cend() == view.end());
  CHECK(std::distance(view.rbegin(), view.rend()) == 4 &&
        std::addressof(*view.crbegin()) == std::addressof(numbers[3]) &&
        view.crend() == view.rend());
  CHECK(view.iterator_to(numbers[1]) == std::next(view.begin()));
  CHECK(sentlist::view<&number::elem>::s_iterator_to(numbers[1]) == std::next(view.begin()));
  CHECK(first.elem() == sentlist::link_of<&number::elem>(numbers[0]) &&
        first->value == numbers[0].value);
  // Moves 1 to the back and erases it there, so numbers[0] is free to be inserted again later. The
  // steps down to the sort turn 2, 3, 4 into 4, 2, 3, then 3, 2, 4, then 2, 4, 3.
  view.erase(view.insert(view.end(), view.pop_front()));
  view.push_front(view.pop_back());
  view.reverse();
  view.splice(view.end(), view.begin(), std::next(view.begin()));
  auto by_value = [](const number &a, const number &b) { return a.value < b.value; };
  view.sort(by_value);
  sentlist::list_of<&number::elem> duplicates;
  view.unique_by_less(by_value, sentlist::view<&number::elem>(duplicates.c_list()));
  view.unique_by_less(by_value);
  view.unique([](const number &a, const number &b) { return a.value == b.value; });
  // Needs a sorted list without numbers[0] in it: 2, 3, 4 becomes 1, 2, 3, 4, which makes
  // numbers[0] the minimum.
  view.insert_ordered(numbers[0], by_value);
  CHECK(view.max(by_value) != nullptr && view.min(by_value) == std::addressof(numbers[0]));
  sentlist::view<&number::elem> other(duplicates.c_list());
  view.splice(view.end(), other);
  view.splice(view.end(), other, view.begin());
  view.splice(view.end(), other, view.begin(), std::next(view.begin()));
  view.merge(other, by_value);
  // Drops 4, and the next call drops 3, so two records remain for the shifts.
  view.remove_if([](const number &n) { return n.value > 3; });
  view.remove_and_dispose_if([](const number &n) { return n.value > 2; }, [](number *) {});
  // Shifts by more than the two elements present. The four calls go 3 and 1 places forward and 1
  // and 3 back, so they cancel out.
  view.shift_forward(3);
  view.shift_backwards();
  view.shift_forward();
  view.shift_backwards(3);
  view.remove(numbers[3]);
  view.remove_and_dispose(numbers[3], [](number *) {});
  number more[2] = {{5, {}}, {6, {}}};
  view.insert(view.begin(), std::begin(more), std::end(more));
  sentlist::view<&number::elem> same(view.c_list());
  CHECK(view == same && !(view < same) && view <= same && !(view > same) && view >= same);
  // The records in more are already in this list, behind them 1 and 2; assigning them again must
  // leave exactly these two.
  view.assign(std::begin(more), std::end(more));
  CHECK(view.size() == 2 && std::addressof(view.front()) == std::addressof(more[0]) &&
        view != other && other < view);
  view.erase(view.begin(), std::next(view.begin()));
  view.erase_and_dispose(view.begin(), [](number *) {});
  // The list is already empty here, so this passes an empty range.
  view.erase_and_dispose(view.begin(), view.end(), [](number *) {});
  view.clear_and_dispose([](number *) {});
  view.clear();
  CHECK(view.empty());

  entry entries[4] = {{3, {}}, {1, {}}, {2, {}}, {2, {}}};
  for (entry &e : entries) {
    registry.push_back(e);
  }
  CHECK(registry.front().link.is_linked());
  // Moves the four entries out and back again; their links must follow the list object that holds
  // them, or the sort below would walk a stale one.
  sentlist::list_of<&entry::link> moved(std::move(registry));
  registry = std::move(moved);
  registry.sort();
  registry.unique();
  const sentlist::list_of<&entry::link> &seen = registry;
  // Sorting 3, 1, 2, 2 and dropping the repeated 2 leaves 1, 2, 3.
  CHECK(seen.size() == 3 && seen.front().value == 1 && seen.back().value == 3 && !seen.empty());
  CHECK(seen.max(std::less<entry>()) == std::addressof(seen.back()) &&
        seen.min(std::less<entry>())->value == 1);
  CHECK(seen.iterator_to(seen.front()) == seen.begin() &&
        sentlist::list_of<&entry::link>::s_iterator_to(seen.back()) == std::prev(seen.end()));
  CHECK(std::distance(seen.rbegin(), seen.rend()) == 3 && seen.crbegin() == seen.rbegin() &&
        seen.crend() == seen.rend() && seen.cbegin() == seen.begin() && seen.cend() == seen.end());
  CHECK(&seen.c_list() == &registry.c_list());
  sentlist::list_of<&entry::link> others;
  // Relies on entries[3], the second 2, being the one unique dropped; a record still in registry
  // must not be linked again through the same link.
  others.push_front(entries[3]);
  others.merge(registry);
  // After the merge others holds 1, 2, 2, 3 and registry nothing. The member swap and the free
  // swap undo each other, and the splice then brings all four back to registry.
  registry.swap(others);
  swap(registry, others);
  registry.splice(registry.begin(), others);
  registry.merge(others, std::less<entry>());
  registry.splice(registry.end(), registry, registry.begin());
  registry.splice(registry.end(), registry, registry.begin(), std::next(registry.begin()));
  registry.splice(registry.end(), registry.begin(), std::next(registry.begin()));
  registry.reverse();
  registry.sort(std::less<entry>());
  // Moves the repeated 2 into others instead of just dropping it, which is what gives
  // others.pop_back() an element to return below.
  registry.unique_by_less(std::less<entry>(), others);
  registry.unique_by_less(std::less<entry>());
  registry.unique([](const entry &a, const entry &b) { return a.value == b.value; });
  registry.insert_ordered(others.pop_back(), std::less<entry>());
  registry.insert(registry.begin(), registry.pop_back());
  registry.push_front(registry.pop_front());
  // The pop_back above put 3 at the front, so this unlinks entries[0], as the last check of the
  // function expects. The remove_if after it takes both 2s and leaves 1.
  registry.erase(registry.iterator_to(registry.front()));
  registry.remove_if([](const entry &e) { return e.value == 2; });
  registry.remove_and_dispose_if([](const entry &e) { return e.value == 9; }, [](entry *) {});
  entry extra[3] = {{7, {}}, {8, {}}, {9, {}}};
  registry.insert(registry.end(), std::begin(extra), std::end(extra));
  registry.shift_forward(2);
  registry.shift_backwards(5);
  registry.shift_forward();
  registry.shift_backwards();
  CHECK(&sentlist::list_of<&entry::link>::container_from_end_iterator(registry.end()) ==
            &registry &&
        &sentlist::list_of<&entry::link>::container_from_end_iterator(seen.end()) == &seen);
  // Both removals match by value and return how many records went: one 9 and one 8.
  CHECK(registry.remove(extra[2]) == 1 &&
        registry.remove_and_dispose(extra[1], [](entry *) {}) == 1);
  // Takes 7 out of registry through the record alone, without naming the list. It has to leave
  // before assign links it into others; registry then holds just 1.
  extra[0].link.unlink();
  extra[1].link.assume_unlinked();
  others.assign(std::begin(extra), std::end(extra));
  // With 7, 8, 9 against 1 the lists differ, so exactly one of <= and >= may hold.
  CHECK(others != registry && !(others == registry) && (others < registry || others > registry) &&
        (others <= registry) != (others >= registry));
#if __cplusplus < 202002L
  {
    // Older code's way to the other comparisons; the lists' own must still be the ones chosen.
    using namespace std::rel_ops;
    CHECK(others != registry && (others > registry || others < registry) &&
          (others <= registry || others >= registry));
    sentlist::view<&entry::link> seen_others(others.c_list());
    sentlist::view<&entry::link> seen_registry(registry.c_list());
    CHECK(seen_others != seen_registry &&
          (seen_others <= seen_registry) != (seen_others > seen_registry));
  }
#endif
  // Empties others so that the records in extra are unlinked before they go out of scope.
  others.clear();
  registry.erase(registry.begin(), registry.begin());
  registry.erase_and_dispose(registry.begin(), registry.begin(), [](entry *) {});
  CHECK(registry.max(std::less<entry>()) != nullptr && registry.min(std::less<entry>()) != nullptr);
  CHECK(std::addressof(*registry.rbegin()) == std::addressof(registry.back()) &&
        registry.rend() != registry.rbegin());
  registry.erase_and_dispose(registry.begin(), [](entry *) {});
  // The static registry outlives the local entries, so it must be empty before this function
  // returns.
  registry.clear_and_dispose([](entry *) {});
  registry.clear();
  CHECK(registry.empty() && others.empty() && !entries[0].link.is_linked());
}

} // namespace

int main() {
  number numbers[4] = {{1, {}}, {2, {}}, {3, {}}, {4, {}}};
  c_interface(numbers);
  cpp_layer(numbers);
  std::printf("every name: %s\n", failed_checks == 0 ? "as documented" : "FAILED");
  // Using standard_list here also shows that std::list still works beside the library's list.
  return failed_checks == 0 && standard_list.size() == 2 ? 0 : 1;
}
