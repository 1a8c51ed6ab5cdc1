/// @file
/// The C++ layer's algorithms on C lists, written once for view and list_of (container.hpp), as
/// a library keeps its containers' algorithms apart from their declarations. Part of the C++
/// layer; include <sentlist/list/sentlist.hpp>.
#ifndef SENTLIST_LIST_OPERATIONS_HPP
#define SENTLIST_LIST_OPERATIONS_HPP

#include "iterator.hpp"
#include "link.hpp"
#include "list.hpp"
#include "natural_merge_sort.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#if __cplusplus >= 202002L
#include <compare>
#if defined(__cpp_lib_three_way_comparison)
#define SENTLIST_THREE_WAY // lists compare with <=>, as the standard containers do
#endif
#endif

namespace sentlist {

/// @cond
namespace detail {

// The ordering and equivalence a record declares, for the operations that default to them.
struct by_operator_less {
  template <typename Record>
  bool operator()(const Record &a, const Record &b) const {
    return a < b;
  }
};

struct by_operator_equal {
  template <typename Record>
  bool operator()(const Record &a, const Record &b) const {
    return a == b;
  }
};

#if defined(SENTLIST_THREE_WAY)
// How the standard containers order records: by the record's <=> when it has one, otherwise as a
// weak ordering from its <.
template <typename Record>
struct record_ordering {
  using type = std::weak_ordering;
};

template <std::three_way_comparable Record>
struct record_ordering<Record> {
  using type = std::compare_three_way_result_t<Record>;
};

struct by_three_way {
  template <typename Record>
  typename record_ordering<Record>::type operator()(const Record &a, const Record &b) const {
    if constexpr (std::three_way_comparable<Record>) {
      return a <=> b;
    } else if (a < b) {
      return std::weak_ordering::less;
    } else if (b < a) {
      return std::weak_ordering::greater;
    } else {
      return std::weak_ordering::equivalent;
    }
  }
};
#endif

// The algorithms of view and list_of, on a C list: each is what the member of the same name does,
// and the member's entry says what it costs and checks. A callable is handed records as mutable
// references (Shown is Record), or as const ones for a const list_of (Shown is const Record).
template <auto Member, typename Record>
struct operations {
  using iterator = basic_iterator<Member, false, Record>;
  using const_iterator = basic_iterator<Member, true, Record>;
  static constexpr bool knows_unlinked = link_traits<Member>::knows_unlinked;

  static list_elem *link(Record &record) noexcept {
    return std::addressof(record.*Member);
  }

  // The record at elem, a link of a list the caller may change: the C operations hand their
  // predicate const elements only to promise that they change none themselves.
  template <typename Shown = Record>
  static Shown &record(const list_elem *elem) noexcept {
    return *record_of<Member, Record>(const_cast<list_elem *>(elem)); // NOLINT: see above
  }

  template <typename Shown>
  static Shown *record_or_null(::list *list, list_elem *elem) noexcept {
    return elem == list_end(list) ? nullptr : std::addressof(record<Shown>(elem));
  }

  // The C operations' predicate: the callable arrives through aux.
  template <typename Callable, typename Shown = Record>
  static bool call(const list_elem *a, const list_elem *b, void *aux) {
    Callable &callable = *static_cast<Callable *>(aux);
    return callable(record<Shown>(a), record<Shown>(b));
  }

  // A link in a list, or one the C interface unlinked, has both pointers set, and the layer sets
  // and clears them together, so prev alone tells whether a record may be inserted: one load and
  // one branch on the insert path, which every push takes.
  static void check_unlinked(Record &record) {
    if constexpr (knows_unlinked) {
      SENTLIST_ASSERT((record.*Member).prev == nullptr, "!is_linked (elem)");
    }
  }

  static void insert(list_elem *before, Record &record) {
    check_unlinked(record);
    list_insert(before, link(record));
  }

  // Unlinks elem, a record's link, and returns what followed it.
  static list_elem *erase(list_elem *elem) {
    if constexpr (knows_unlinked) {
      SENTLIST_ASSERT(elem->prev != nullptr || elem->next != nullptr, "is_linked (elem)");
    }
    list_elem *after = list_remove(elem);
    mark_unlinked(elem);
    return after;
  }

  // Only the layer's own removals clear a sentlist::link: list_remove keeps its old links.
  // The two pointers are cleared by two pointer-wide stores, kept apart by an empty asm
  // statement, which emits nothing: merged into one wider store, as GCC's vectorizer would merge
  // them, or kept apart by a compiler fence instead, loops that push and pop in order run
  // markedly slower.
  static void mark_unlinked(list_elem *elem) noexcept {
    if constexpr (knows_unlinked) {
      elem->prev = nullptr;
#if defined(__GNUC__)
      __asm__ __volatile__("" : : "r"(elem));
#endif
      elem->next = nullptr;
    }
  }

  static list_elem *erase(list_elem *first, list_elem *last) {
    while (first != last) {
      first = erase(first);
    }
    return last;
  }

  template <typename Disposer>
  static list_elem *erase_and_dispose(list_elem *elem, Disposer &disposer) {
    list_elem *after = erase(elem);
    disposer(std::addressof(record(elem)));
    return after;
  }

  template <typename Disposer>
  static list_elem *erase_and_dispose(list_elem *first, list_elem *last, Disposer &disposer) {
    while (first != last) {
      first = erase_and_dispose(first, disposer);
    }
    return last;
  }

  static Record &pop(list_elem *elem) {
    list_remove(elem);
    mark_unlinked(elem);
    return record(elem);
  }

  static void clear(::list *list) noexcept {
    if constexpr (knows_unlinked) {
      for (list_elem *elem = list_begin(list); elem != list_end(list);) {
        list_elem *after = list_next(elem);
        mark_unlinked(elem);
        elem = after;
      }
    }
    list_init(list);
  }

  // Records taken out of a list into a list of their own: whatever it still holds when it goes,
  // thrown past or not, is unlinked.
  struct unlinked_when_gone {
    unlinked_when_gone() noexcept {
      list_init(&records);
    }
    unlinked_when_gone(const unlinked_when_gone &) = delete;
    unlinked_when_gone &operator=(const unlinked_when_gone &) = delete;
    ~unlinked_when_gone() {
      clear(&records);
    }
    ::list records;
  };

  // Records taken out of a list for disposal, held apart from it. Those still held when a
  // predicate or a disposer throws go back to the end of that list: none is lost, each is
  // either in the list or given to the disposer.
  struct held_for_disposal {
    explicit held_for_disposal(::list *source) noexcept : from(source) {
      list_init(&records);
    }
    held_for_disposal(const held_for_disposal &) = delete;
    held_for_disposal &operator=(const held_for_disposal &) = delete;
    ~held_for_disposal() {
      list_splice(list_end(from), list_begin(&records), list_end(&records));
    }

    // Unlinks each record, first to last, and hands it to disposer. A disposer that links its
    // record into a list, the one it came from included, leaves it there.
    template <typename Disposer>
    void dispose(Disposer &disposer) {
      while (!list_empty(&records)) {
        disposer(std::addressof(pop(list_front(&records))));
      }
    }

    ::list *from;
    ::list records;
  };

  // Every record is taken out before the first goes to the disposer, so a disposer that puts
  // its record back into the list is not handed it again.
  template <typename Disposer>
  static void clear_and_dispose(::list *list, Disposer &disposer) {
    held_for_disposal taken(list);
    list_splice(list_end(&taken.records), list_begin(list), list_end(list));
    taken.dispose(disposer);
  }

  // The chosen records wait, in order, in a list of their own until the predicate has seen every
  // record, and only then go to the disposer: a predicate that refers to a record it chose (the
  // value that remove compares with, say) never meets a disposed one.
  template <typename Predicate, typename Disposer>
  static std::uint64_t remove_and_dispose_if(::list *list, Predicate &predicate,
                                             Disposer &disposer) {
    held_for_disposal chosen(list);
    std::uint64_t count = 0;
    for (list_elem *elem = list_begin(list); elem != list_end(list);) {
      list_elem *after = list_next(elem);
      if (predicate(record(elem))) {
        list_splice(list_end(&chosen.records), elem, after);
        ++count;
      }
      elem = after;
    }
    chosen.dispose(disposer);
    return count;
  }

  template <typename Iterator>
  static void insert(list_elem *before, Iterator first, Iterator last) {
    for (; first != last; ++first) {
      Record &inserted = *first;
      insert(before, inserted);
    }
  }

  // A position among other's records would lie inside the run that moves; its first record is
  // the one such position that can be told in constant time.
  static void splice_all(list_elem *before, ::list *list, ::list *other) {
    SENTLIST_ASSERT(other != list, "other != list");
    SENTLIST_ASSERT(list_empty(other) || before != list_begin(other),
                    "list_empty (other) || before != list_begin (other)");
    list_splice(before, list_begin(other), list_end(other));
  }

  // Where a rotation by n cuts the list: n mod size records from its back, or from its front.
  // The walk goes at most n steps; one that reaches the far end first has counted the records,
  // and goes again, n mod size steps.
  template <bool FromBack>
  static list_elem *rotation_cut(::list *list, std::uint64_t n) {
    auto step = [](list_elem *at) { return FromBack ? list_prev(at) : list_next(at); };
    list_elem *start = FromBack ? list_end(list) : list_begin(list);
    list_elem *far = FromBack ? list_begin(list) : list_end(list);
    list_elem *at = start;
    std::uint64_t walked = 0;
    for (; walked < n && at != far; ++walked) {
      at = step(at);
    }
    if (at == far && walked != 0) {
      at = start;
      for (std::uint64_t left = n % walked; left != 0; --left) {
        at = step(at);
      }
    }
    return at;
  }

  static void shift_forward(::list *list, std::uint64_t n) {
    list_elem *cut = rotation_cut<false>(list, n);
    list_splice(list_end(list), list_begin(list), cut);
  }

  static void shift_backwards(::list *list, std::uint64_t n) {
    list_elem *cut = rotation_cut<true>(list, n);
    list_splice(list_begin(list), cut, list_end(list));
  }

  // A record moved ahead of itself or of its successor stays where it is, as list_splice leaves
  // a run moved to its own place.
  static void splice_one(list_elem *before, list_elem *elem) {
    list_splice(before, elem, list_next(elem));
  }

  template <typename Less>
  static void merge(::list *list, ::list *other, Less &less) {
    if (other == list) {
      return;
    }
    list_elem *at = list_begin(list);
    while (!list_empty(other)) {
      list_elem *taken = list_begin(other);
      while (at != list_end(list) && !less(record(taken), record(at))) {
        at = list_next(at);
      }
      if (at == list_end(list)) {
        list_splice(at, taken, list_end(other));
        return;
      }
      list_splice(at, taken, list_next(taken));
    }
  }

  // list_sort_fast's algorithm with less inlined.
  template <typename Less>
  static void sort(::list *list, Less &less) {
    sort_naturally<true>(
        list, [&less](list_elem *a, list_elem *b) { return less(record(a), record(b)); });
  }

  template <typename Less>
  static void insert_ordered(::list *list, Record &record, Less &less) {
    check_unlinked(record);
    list_insert_ordered(list, link(record), &call<Less>, std::addressof(less));
  }

  template <typename Equivalent>
  static void unique(::list *list, Equivalent &equivalent) {
    if (list_empty(list)) {
      return;
    }
    list_elem *kept = list_begin(list);
    for (list_elem *next = list_next(kept); next != list_end(list); next = list_next(kept)) {
      if (equivalent(record(kept), record(next))) {
        erase(next);
      } else {
        kept = next;
      }
    }
  }

  template <typename Less>
  static void unique_by_less(::list *list, ::list *duplicates, Less &less) {
    if (duplicates == nullptr && knows_unlinked) {
      unlinked_when_gone dropped;
      list_unique(list, &dropped.records, &call<Less>, std::addressof(less));
    } else {
      list_unique(list, duplicates, &call<Less>, std::addressof(less));
    }
  }

  template <typename Shown, typename Less>
  static Shown *max(::list *list, Less &less) {
    return record_or_null<Shown>(list, list_max(list, &call<Less, Shown>, std::addressof(less)));
  }

  template <typename Shown, typename Less>
  static Shown *min(::list *list, Less &less) {
    return record_or_null<Shown>(list, list_min(list, &call<Less, Shown>, std::addressof(less)));
  }

  static bool same_records(::list *a, ::list *b) {
    return std::equal(const_iterator(list_begin(a)), const_iterator(list_end(a)),
                      const_iterator(list_begin(b)), const_iterator(list_end(b)),
                      by_operator_equal());
  }

#if defined(SENTLIST_THREE_WAY)
  static typename record_ordering<Record>::type lexicographic_three_way(::list *a, ::list *b) {
    return std::lexicographical_compare_three_way(
        const_iterator(list_begin(a)), const_iterator(list_end(a)), const_iterator(list_begin(b)),
        const_iterator(list_end(b)), by_three_way());
  }
#else
  static bool lexicographic_less(::list *a, ::list *b) {
    return std::lexicographical_compare(const_iterator(list_begin(a)), const_iterator(list_end(a)),
                                        const_iterator(list_begin(b)), const_iterator(list_end(b)),
                                        by_operator_less());
  }
#endif
};

} // namespace detail
/// @endcond

} // namespace sentlist

#endif
