// The C++ layer over list/list.hpp: a list seen as a range of typed records.
//
//   struct student {
//     const char *id;
//     sentlist::link elem; // the link that chains a student into a roster
//   };
//
//   sentlist::list_of<&student::elem> students;    // an empty list of students
//   students.push_back(ada);
//   for (student &s : students) { ... }            // range-for, <algorithm>, ranges (C++20)
//   students.sort([&](const student &a, const student &b) { return before(a, b, order); });
//
// The record type comes from the member that holds the link (or is named as a class derived
// from the one that declares it), so a wrong member does not compile, and the one conversion
// from a link to its record, record_of, is checked at compile time. Every step of an iterator
// goes through the checked operations of the C interface: stepping past the end or off a
// sentinel, or reading a record at a sentinel, ends the process with the library's message, as a
// misuse of the C interface does.
//
// A record's link is a sentlist::link or a bare list_elem. A sentlist::link is a list_elem (the C
// operations take it unchanged) that the layer keeps null while the record is in no list: its
// copies start unlinked and assigning a record leaves its links alone, so records can be copied,
// swapped and moved about by the standard algorithms while they stay where they are in their
// list; inserting a linked record, erasing an unlinked one and destroying a linked one end the
// process ("!is_linked (elem)", "is_linked (elem)"). A bare list_elem is copied like any other
// member and its state is not known; the layer does as the C interface does with it.
//
// The layer allocates nothing and owns no record: records belong to their creator. A view
// shows a C list (a ::list) that is already initialised; a list_of is a list of its own, empty
// when made. The templates are in this header; they call the library's compiled operations
// (link with sentlist::sentlist). The layer needs neither exceptions nor RTTI, and lets a
// predicate's exception pass: every record then stays linked exactly once.
//
// Below C++17 the layer's templates cannot compile: such a build stops here, and the rest of
// the header is left out.
#if __cplusplus < 201703L
#error "list/sentlist.hpp needs C++17 or later: -std=c++17"
#define SENTLIST_LIST_SENTLIST_HPP
#endif
#ifndef SENTLIST_LIST_SENTLIST_HPP
#define SENTLIST_LIST_SENTLIST_HPP

#include "list.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#if __cplusplus >= 202002L
#include <compare>
#include <ranges>
#if defined(__cpp_lib_three_way_comparison)
#define SENTLIST_THREE_WAY // lists compare with <=>, as the standard containers do
#endif
#endif

namespace sentlist {

// ---- Links ----

// A link that knows whether it is in a list: both pointers are null while it is not.
class link : public list_elem {
public:
  constexpr link() noexcept : list_elem{nullptr, nullptr} {}

  // A copy is a new record, in no list yet; the original stays where it is.
  constexpr link(const link &) noexcept : link() {}

  // Assigning a record gives it another's value, not its place: both links stay as they are.
  constexpr link &operator=(const link &) noexcept { // NOLINT(bugprone-unhandled-self-assignment)
    return *this;
  }

  // A record destroyed while in a list would leave its neighbours pointing at freed memory:
  // checked as "!is_linked (elem)".
  ~link() {
    sentlist_detail::check(!is_linked(), "!is_linked (elem)");
  }

  // Whether the link is in a list. Constant time. A link the C interface unlinked (list_remove)
  // keeps its old links and still answers true (see assume_unlinked); the layer's own removals
  // clear them.
  constexpr bool is_linked() const noexcept {
    return prev != nullptr || next != nullptr;
  }

  // Takes the record out of whatever list holds it and leaves the link unlinked; an unlinked
  // link stays as it is. Constant time. Checked as list_remove, "is_interior (elem)".
  void unlink() noexcept {
    if (is_linked()) {
      list_remove(this);
      prev = nullptr;
      next = nullptr;
    }
  }

  // Makes the link unlinked without looking at its neighbours, taking the caller's word that no
  // list holds it: for a record that list_remove or list_pop_front took out, which keeps its
  // old links. Done to a record still in a list, it leaves the neighbours pointing at the
  // record. Constant time.
  constexpr void assume_unlinked() noexcept {
    prev = nullptr;
    next = nullptr;
  }
};

// ---- From a link to its record ----

// What a pointer to a link member says: the class that declares the link, and the link's kind.
template <auto Member>
struct link_traits {
  static_assert(sizeof(Member) == 0, // always false, yet only when instantiated
                "a link is named by a pointer to a list_elem or sentlist::link data member, as "
                "&record::elem");
};

template <typename Class, list_elem Class::*Member>
struct link_traits<Member> {
  using record = Class;
  using link_type = list_elem;
  static constexpr bool knows_unlinked = false;
};

template <typename Class, link Class::*Member>
struct link_traits<Member> {
  using record = Class;
  using link_type = link;
  static constexpr bool knows_unlinked = true;
};

template <auto Member>
using record_t = typename link_traits<Member>::record;

namespace detail {

// Whether a Base pointer leads to its Record in a fixed step: false for a virtual base (and for
// one that is private or ambiguous), where no such conversion exists.
template <typename Base, typename Record, typename = void>
struct fixed_base : std::false_type {};

template <typename Base, typename Record>
struct fixed_base<Base, Record,
                  std::void_t<decltype(static_cast<Record *>(std::declval<Base *>()))>>
    : std::is_base_of<Base, Record> {};

// What a list of Record linked by Member needs, checked where the list or the conversion is
// declared.
template <auto Member, typename Record>
constexpr bool record_fits() {
  using declaring = record_t<Member>;
  static_assert(Member != nullptr, "a link is named by a pointer to a data member, as "
                                   "&record::elem, and a null one names none");
  static_assert(std::is_same_v<declaring, Record> || std::is_base_of_v<declaring, Record>,
                "the record must be the class that declares the link, or a class derived from it");
  static_assert(std::is_same_v<declaring, Record> || fixed_base<declaring, Record>::value,
                "the link lies in a virtual base of the record (or one that is private or "
                "ambiguous): its offset in the record is not fixed, so a link cannot lead back to "
                "its record");
  return true;
}

} // namespace detail

// The link's offset within its record. This is the one place that does the arithmetic. Under the
// Itanium C++ ABI, which g++ and clang++ follow on every target the library is built for, a
// pointer to a data member holds the member's offset in its class as a ptrdiff_t; converted to a
// pointer to a member of the derived record, it holds the offset there. Nothing is read through
// a record that does not exist, and no storage is set aside for one.
template <auto Member, typename Record = record_t<Member>>
std::ptrdiff_t link_offset() noexcept {
  static_assert(detail::record_fits<Member, Record>());
  typename link_traits<Member>::link_type Record::*in_record = Member;
  static_assert(sizeof in_record == sizeof(std::ptrdiff_t),
                "a pointer to a data member is its offset, as the Itanium C++ ABI lays it out");
  std::ptrdiff_t offset = 0;
  std::memcpy(&offset, &in_record, sizeof offset);
  return offset;
}

// The record whose Member is elem; a const element gives a const record. elem must be the link
// of such a record (not a sentinel).
template <auto Member, typename Record = record_t<Member>>
Record *record_of(list_elem *elem) noexcept {
  return reinterpret_cast<Record *>(reinterpret_cast<unsigned char *>(elem) -
                                    link_offset<Member, Record>());
}

template <auto Member, typename Record = record_t<Member>>
const Record *record_of(const list_elem *elem) noexcept {
  return reinterpret_cast<const Record *>(reinterpret_cast<const unsigned char *>(elem) -
                                          link_offset<Member, Record>());
}

// The link of a record.
template <auto Member>
list_elem *link_of(record_t<Member> &record) noexcept {
  return &(record.*Member);
}

template <auto Member>
const list_elem *link_of(const record_t<Member> &record) noexcept {
  return &(record.*Member);
}

template <auto Member, typename Record>
class view;
template <auto Member, typename Record>
class list_of;

// ---- Iterators ----

// A bidirectional iterator over the records of a list, at a link or at a sentinel. Constant is
// true for the iterator that gives const records and const links; a mutable one converts to it,
// never back.
template <auto Member, bool Constant, typename Record = record_t<Member>>
class basic_iterator {
public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = Record;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<Constant, const Record *, Record *>;
  using reference = std::conditional_t<Constant, const Record &, Record &>;
  using link_pointer = std::conditional_t<Constant, const list_elem *, list_elem *>;

  constexpr basic_iterator() noexcept = default;
  explicit basic_iterator(link_pointer at) noexcept
      : at_(const_cast<list_elem *>(at)) {} // NOLINT: a const one only reads through it

  template <bool Other, typename = std::enable_if_t<Constant && !Other>>
  basic_iterator( // NOLINT(google-explicit-constructor): converts implicitly
      const basic_iterator<Member, Other, Record> &mutable_one) noexcept
      : at_(mutable_one.at_) {}

  // The record here. At a sentinel there is none: checked as "is_interior (elem)", with both
  // links tested in one branch, which the chain of loads in a walk hides.
  reference operator*() const {
    sentlist_detail::check(at_ != nullptr && (static_cast<int>(at_->prev != nullptr) &
                                              static_cast<int>(at_->next != nullptr)) != 0,
                           "is_interior (elem)");
    return *record_of<Member, Record>(at_);
  }

  pointer operator->() const {
    return std::addressof(**this);
  }

  // Checked as list_next: "is_head (elem) || is_interior (elem)".
  basic_iterator &operator++() {
    at_ = list_next(at_);
    return *this;
  }

  basic_iterator operator++(int) {
    basic_iterator before = *this;
    ++*this;
    return before;
  }

  // Checked as list_prev: "is_interior (elem) || is_tail (elem)".
  basic_iterator &operator--() {
    at_ = list_prev(at_);
    return *this;
  }

  basic_iterator operator--(int) {
    basic_iterator before = *this;
    --*this;
    return before;
  }

  // The element it is at: a record's link or a sentinel; const for a const iterator.
  link_pointer elem() const noexcept {
    return at_;
  }

  friend bool operator==(const basic_iterator &a, const basic_iterator &b) noexcept {
    return a.at_ == b.at_;
  }

  friend bool operator!=(const basic_iterator &a, const basic_iterator &b) noexcept {
    return a.at_ != b.at_;
  }

private:
  template <auto, bool, typename>
  friend class basic_iterator;
  template <auto, typename>
  friend class view;
  template <auto, typename>
  friend class list_of;

  list_elem *at_ = nullptr;
};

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

// The operations that view and list_of share, on a C list. Each is what the member of the same
// name does; the members say what each costs and checks.
template <auto Member, typename Record>
struct operations {
  using iterator = basic_iterator<Member, false, Record>;
  using const_iterator = basic_iterator<Member, true, Record>;
  static constexpr bool knows_unlinked = link_traits<Member>::knows_unlinked;

  static list_elem *link(Record &record) noexcept {
    return &(record.*Member);
  }

  static Record &record(list_elem *elem) noexcept {
    return *record_of<Member, Record>(elem);
  }

  static Record *record_or_null(::list *list, list_elem *elem) noexcept {
    return elem == list_end(list) ? nullptr : record_of<Member, Record>(elem);
  }

  // The C operations' predicate: the callable arrives through aux.
  template <typename Callable>
  static bool call(const list_elem *a, const list_elem *b, void *aux) {
    Callable &callable = *static_cast<Callable *>(aux);
    return callable(*record_of<Member, Record>(a), *record_of<Member, Record>(b));
  }

  // A link in a list, or one the C interface unlinked, has both pointers set, and the layer sets
  // and clears them together, so prev alone tells whether a record may be inserted: one load and
  // one branch on the insert path, where testing both cost a tenth of an insert and erase.
  static void check_unlinked(Record &record) {
    if constexpr (knows_unlinked) {
      sentlist_detail::check((record.*Member).prev == nullptr, "!is_linked (elem)");
    }
  }

  static void insert(list_elem *before, Record &record) {
    check_unlinked(record);
    list_insert(before, link(record));
  }

  // Unlinks elem, a record's link, and returns what followed it.
  static list_elem *erase(list_elem *elem) {
    if constexpr (knows_unlinked) {
      sentlist_detail::check(elem->prev != nullptr || elem->next != nullptr, "is_linked (elem)");
    }
    list_elem *after = list_remove(elem);
    mark_unlinked(elem);
    return after;
  }

  // Only the layer's own removals clear a sentlist::link: list_remove keeps its old links.
  // The two pointers are cleared by two 8-byte stores, kept apart by an empty asm statement,
  // which emits nothing. Merged into one 16-byte store, as GCC's vectorizer would merge them, or
  // kept apart by a compiler fence instead, an in-order push_back and pop_front of a thousand
  // records take up to two fifths longer (bench/insert_erase_bench.cpp, paired/in_order).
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
    disposer(&record(elem));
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

  template <typename Disposer>
  static void clear_and_dispose(::list *list, Disposer &disposer) {
    while (!list_empty(list)) {
      disposer(&pop(list_front(list)));
    }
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

  // Records chosen for disposal, held apart from the list they came from. Those still held when
  // a predicate or a disposer throws go back to the end of that list: none is lost, each is
  // either in the list or given to the disposer.
  struct chosen_for_disposal {
    explicit chosen_for_disposal(::list *source) noexcept : from(source) {
      list_init(&records);
    }
    chosen_for_disposal(const chosen_for_disposal &) = delete;
    chosen_for_disposal &operator=(const chosen_for_disposal &) = delete;
    ~chosen_for_disposal() {
      if (!list_empty(&records)) {
        list_splice(list_end(from), list_begin(&records), list_end(&records));
      }
    }
    ::list *from;
    ::list records;
  };

  // The chosen records wait, in order, in a list of their own until the predicate has seen every
  // record, and only then go to the disposer: a predicate that refers to a record it chose (the
  // value that remove compares with, say) never meets a disposed one.
  template <typename Predicate, typename Disposer>
  static std::uint64_t remove_and_dispose_if(::list *list, Predicate &predicate,
                                             Disposer &disposer) {
    chosen_for_disposal chosen(list);
    std::uint64_t count = 0;
    for (list_elem *elem = list_begin(list); elem != list_end(list);) {
      list_elem *after = list_next(elem);
      if (predicate(static_cast<const Record &>(record(elem)))) {
        list_splice(list_end(&chosen.records), elem, after);
        ++count;
      }
      elem = after;
    }
    clear_and_dispose(&chosen.records, disposer);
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
    sentlist_detail::check(other != list, "other != list");
    sentlist_detail::check(list_empty(other) || before != list_begin(other),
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
    list_elem *cut = rotation_cut<true>(list, n);
    list_splice(list_begin(list), cut, list_end(list));
  }

  static void shift_backward(::list *list, std::uint64_t n) {
    list_elem *cut = rotation_cut<false>(list, n);
    list_splice(list_end(list), list_begin(list), cut);
  }

  // Moving a record ahead of itself or of its successor leaves it where it is.
  static void splice_one(list_elem *before, list_elem *elem) {
    list_elem *after = list_next(elem);
    if (before != elem && before != after) {
      list_splice(before, elem, after);
    }
  }

  template <typename Less>
  static void merge(::list *list, ::list *other, Less &less) {
    if (other == list) {
      return;
    }
    list_elem *at = list_begin(list);
    while (!list_empty(other)) {
      list_elem *taken = list_begin(other);
      while (at != list_end(list) && !less(static_cast<const Record &>(record(taken)),
                                           static_cast<const Record &>(record(at)))) {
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
    sentlist_detail::sort_naturally<true>(list, [&less](const list_elem *a, const list_elem *b) {
      return less(*record_of<Member, Record>(a), *record_of<Member, Record>(b));
    });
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
      if (equivalent(static_cast<const Record &>(record(kept)),
                     static_cast<const Record &>(record(next)))) {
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

  template <typename Less>
  static Record *max(::list *list, Less &less) {
    return record_or_null(list, list_max(list, &call<Less>, std::addressof(less)));
  }

  template <typename Less>
  static Record *min(::list *list, Less &less) {
    return record_or_null(list, list_min(list, &call<Less>, std::addressof(less)));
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

// ---- A C list as a range of records ----

// A C list seen as a range of the records that Member links (of type Record, the class that
// declares Member or one derived from it). It refers to an initialised list and owns nothing;
// copies of a view refer to the same list, and assigning one re-points it. Its const is that of
// std::span, shallow: a const view still changes the list it shows, and gives mutable records.
// Costs are those of the C operations: every member is constant time unless its comment says
// otherwise.
template <auto Member, typename Record = record_t<Member>>
class view {
  static_assert(detail::record_fits<Member, Record>());
  using operations = detail::operations<Member, Record>;

public:
  using value_type = Record;
  using reference = Record &;
  using const_reference = const Record &;
  using iterator = basic_iterator<Member, false, Record>;
  using const_iterator = basic_iterator<Member, true, Record>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using size_type = std::uint64_t;
  using difference_type = std::ptrdiff_t;

  // A view of list, which must be initialised (list_init), with whatever it holds.
  explicit view(::list &list) noexcept : list_(&list) {}

  // The list in the C interface's terms.
  ::list &c_list() const noexcept {
    return *list_;
  }

  iterator begin() const {
    return iterator(list_begin(list_));
  }
  iterator end() const {
    return iterator(list_end(list_));
  }
  const_iterator cbegin() const {
    return begin();
  }
  const_iterator cend() const {
    return end();
  }
  reverse_iterator rbegin() const {
    return reverse_iterator(end());
  }
  reverse_iterator rend() const {
    return reverse_iterator(begin());
  }
  const_reverse_iterator crbegin() const {
    return rbegin();
  }
  const_reverse_iterator crend() const {
    return rend();
  }

  // The iterator at a record that is in this list; a const record gives a const iterator.
  iterator iterator_to(reference record) const noexcept {
    return s_iterator_to(record);
  }
  const_iterator iterator_to(const_reference record) const noexcept {
    return s_iterator_to(record);
  }
  static iterator s_iterator_to(reference record) noexcept {
    return iterator(link_of<Member>(record));
  }
  static const_iterator s_iterator_to(const_reference record) noexcept {
    return const_iterator(link_of<Member>(record));
  }

  bool empty() const {
    return list_empty(list_);
  }

  // Counts the records: linear, since the list keeps no count.
  size_type size() const {
    return list_size(list_);
  }

  // The first and last records; checked "!list_empty (list)".
  reference front() const {
    return *record_of<Member, Record>(list_front(list_));
  }
  reference back() const {
    return *record_of<Member, Record>(list_back(list_));
  }

  // Links record in just ahead of before and returns its iterator. A sentlist::link must not be
  // linked ("!is_linked (elem)"); a bare list_elem must not be in a list (not checked).
  iterator insert(const_iterator before, reference record) const {
    operations::insert(before.at_, record);
    return s_iterator_to(record);
  }
  void push_front(reference record) const {
    operations::insert(list_begin(list_), record);
  }
  void push_back(reference record) const {
    operations::insert(list_end(list_), record);
  }
  // Links each record of [first, last), iterators that give records, in order just ahead of
  // before, each checked as insert checks it. Linear in the range.
  template <typename Iterator>
  void insert(const_iterator before, Iterator first, Iterator last) const {
    operations::insert(before.at_, first, last);
  }
  // Unlinks every record (as clear), then links those of [first, last) in order. Linear in both.
  template <typename Iterator>
  void assign(Iterator first, Iterator last) const {
    clear();
    operations::insert(list_end(list_), first, last);
  }

  // Unlinks the record at position and returns the iterator after it; a sentlist::link is left
  // unlinked. Checked "is_linked (elem)" for a sentlist::link, then "is_interior (elem)".
  // Removing while walking is safe: go on from what this returns.
  iterator erase(const_iterator position) const {
    return iterator(operations::erase(position.at_));
  }
  // Unlinks [first, last) and returns last. Linear in the run.
  iterator erase(const_iterator first, const_iterator last) const {
    return iterator(operations::erase(first.at_, last.at_));
  }
  // As erase, then hands the record's address to disposer, which may free it.
  template <typename Disposer>
  iterator erase_and_dispose(const_iterator position, Disposer disposer) const {
    return iterator(operations::erase_and_dispose(position.at_, disposer));
  }
  template <typename Disposer>
  iterator erase_and_dispose(const_iterator first, const_iterator last, Disposer disposer) const {
    return iterator(operations::erase_and_dispose(first.at_, last.at_, disposer));
  }

  // Unlink and return the first or last record; checked "!list_empty (list)".
  reference pop_front() const {
    return operations::pop(list_front(list_));
  }
  reference pop_back() const {
    return operations::pop(list_back(list_));
  }

  // Unlinks every record: linear for a sentlist::link, whose links it clears, constant time for
  // a bare list_elem, whose links stay as they were.
  void clear() const noexcept {
    operations::clear(list_);
  }
  // Unlinks every record, first to last, handing each to disposer once unlinked. Linear.
  template <typename Disposer>
  void clear_and_dispose(Disposer disposer) const {
    operations::clear_and_dispose(list_, disposer);
  }

  // Unlinks each record for which predicate (const record &) holds, keeping the others' order,
  // and returns how many; the _and_dispose form then hands each, in order, to disposer. The
  // predicate is asked of every record before the first is disposed, so it may refer to a record
  // it chose. If the predicate or the disposer throws, the chosen records not yet disposed go
  // back to the end of the list: none is lost. remove and remove_and_dispose choose the records
  // equal to value (operator==), which may itself be one of them. Linear: one call per record.
  template <typename Predicate>
  size_type remove_if(Predicate predicate) const {
    auto keep = [](Record *) {};
    return operations::remove_and_dispose_if(list_, predicate, keep);
  }
  template <typename Predicate, typename Disposer>
  size_type remove_and_dispose_if(Predicate predicate, Disposer disposer) const {
    return operations::remove_and_dispose_if(list_, predicate, disposer);
  }
  size_type remove(const_reference value) const {
    return remove_if([&value](const Record &record) { return record == value; });
  }
  template <typename Disposer>
  size_type remove_and_dispose(const_reference value, Disposer disposer) const {
    return remove_and_dispose_if([&value](const Record &record) { return record == value; },
                                 disposer);
  }

  // Moves to just ahead of before (list_splice), in constant time: [first, last), from this or
  // another list, which stays where it is when before is first or last, and must not hold
  // before past first; every record of other, another list (checked "other != list"), where
  // before must not be (its first record is checked: "list_empty (other) || before !=
  // list_begin (other)"); or the one record at position in other, which stays where it is when
  // before is position or its successor.
  void splice(const_iterator before, const_iterator first, const_iterator last) const {
    list_splice(before.at_, first.at_, last.at_);
  }
  void splice(const_iterator before, const view &other) const {
    operations::splice_all(before.at_, list_, other.list_);
  }
  void splice(const_iterator before, const view &, const_iterator position) const {
    operations::splice_one(before.at_, position.at_);
  }
  void splice(const_iterator before, const view &, const_iterator first,
              const_iterator last) const {
    list_splice(before.at_, first.at_, last.at_);
  }

  // Reverses the order of the records. Linear.
  void reverse() const {
    list_reverse(list_);
  }

  // Rotates the records by n places: shift_forward moves the last n mod size to the front, in
  // order, shift_backward the first n mod size to the back. Linear in the smaller of n and the
  // size, and when n reaches the size, in n mod size more.
  void shift_forward(size_type n = 1) const {
    operations::shift_forward(list_, n);
  }
  void shift_backward(size_type n = 1) const {
    operations::shift_backward(list_, n);
  }

  // The ordered operations take any callable on two const records, and call it exactly as the C
  // operations call their predicate; without one they use the record's operator< (or, for
  // unique, operator==). less must be a strict ordering.

  // Moves every record of other into this list, both sorted by less, keeping the order: stable,
  // records of this list ahead of equal ones of other. Linear: at most one call of less per
  // record of both lists; merging a list into itself changes nothing.
  template <typename Less = detail::by_operator_less>
  void merge(const view &other, Less less = Less()) const {
    operations::merge(list_, other.list_, less);
  }

  // Sorts stably as list_sort_fast does, with less inlined: a list that is one run, ascending
  // or strictly descending, costs n - 1 calls of less and one walk; otherwise O(n log n) calls
  // and the result checked. For the specified algorithm with its documented counts, call
  // list_sort on c_list().
  template <typename Less = detail::by_operator_less>
  void sort(Less less = Less()) const {
    operations::sort(list_, less);
  }

  // Links record in ahead of the first record strictly greater than it (list_insert_ordered).
  // Linear.
  template <typename Less>
  iterator insert_ordered(reference record, Less less) const {
    operations::insert_ordered(list_, record, less);
    return s_iterator_to(record);
  }

  // Unlinks each record that is equivalent to the record kept before it, as std::list::unique
  // does: equivalent (kept, next) is called once per neighbouring pair. Linear.
  template <typename Equivalent = detail::by_operator_equal>
  void unique(Equivalent equivalent = Equivalent()) const {
    operations::unique(list_, equivalent);
  }

  // list_unique's form: neighbours for which neither less (a, b) nor less (b, a) holds are
  // duplicates, and all but the first of each run are unlinked, or with duplicates moved to its
  // back in order (checked "dup_list != list"). Linear: at most two calls per neighbouring pair.
  template <typename Less>
  void unique_by_less(Less less) const {
    operations::unique_by_less(list_, nullptr, less);
  }
  template <typename Less>
  void unique_by_less(Less less, const view &duplicates) const {
    operations::unique_by_less(list_, duplicates.list_, less);
  }

  // The first of the greatest or least records, or null when the list is empty. Linear.
  template <typename Less>
  Record *max(Less less) const {
    return operations::max(list_, less);
  }
  template <typename Less>
  Record *min(Less less) const {
    return operations::min(list_, less);
  }

  // The records of two lists compared in order, as the standard containers compare: equal when
  // as many and pairwise equal (operator==); otherwise ordered as their first pair that differ,
  // or the shorter first (operator<, or the record's operator<=> in C++20). Linear in the
  // shorter list.
  friend bool operator==(const view &a, const view &b) {
    return operations::same_records(a.list_, b.list_);
  }
#if defined(SENTLIST_THREE_WAY)
  friend typename detail::record_ordering<Record>::type operator<=>(const view &a, const view &b) {
    return operations::lexicographic_three_way(a.list_, b.list_);
  }
#else
  friend bool operator<(const view &a, const view &b) {
    return operations::lexicographic_less(a.list_, b.list_);
  }
#endif

private:
  ::list *list_;
};

// ---- A list of its own ----

// A list of records of its own: it holds its two sentinels, made empty when it is. It cannot be
// copied, since its records point at its sentinels, but it moves in constant time, by relinking
// the first and last records to the new sentinels; the list moved from is left empty. Its const
// is deep: a const list_of gives const records and const iterators only, and has no member that
// changes it. It never owns its records: when it goes, or is cleared, whatever it still links is
// unlinked (each sentlist::link cleared, linear; bare list_elems keep their links, constant
// time). Every member is constant time unless its comment says otherwise; what each checks is
// as for view.
template <auto Member, typename Record = record_t<Member>>
class list_of {
  static_assert(detail::record_fits<Member, Record>());
  using operations = detail::operations<Member, Record>;

public:
  using value_type = Record;
  using reference = Record &;
  using const_reference = const Record &;
  using iterator = basic_iterator<Member, false, Record>;
  using const_iterator = basic_iterator<Member, true, Record>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using size_type = std::uint64_t;
  using difference_type = std::ptrdiff_t;

  // An empty list, made without running any code, so that a list at namespace scope (constinit
  // in C++20) is ready before any initialiser of any translation unit runs. As list_init does.
  constexpr list_of() noexcept : sentinels_() {
    sentinels_.head.prev = nullptr;
    sentinels_.head.next = &sentinels_.tail;
    sentinels_.tail.prev = &sentinels_.head;
    sentinels_.tail.next = nullptr;
  }

  list_of(const list_of &) = delete;
  list_of &operator=(const list_of &) = delete;

  list_of(list_of &&other) noexcept : list_of() {
    list_splice(&sentinels_.tail, list_begin(&other.sentinels_), list_end(&other.sentinels_));
  }

  // Unlinks what this list held (as clear), then takes other's records.
  list_of &operator=(list_of &&other) noexcept {
    if (this != &other) {
      clear();
      list_splice(&sentinels_.tail, list_begin(&other.sentinels_), list_end(&other.sentinels_));
    }
    return *this;
  }

  ~list_of() {
    if constexpr (operations::knows_unlinked) {
      clear();
    }
  }

  // Exchanges the records of the two lists.
  void swap(list_of &other) noexcept {
    list_of held;
    list_splice(&held.sentinels_.tail, other.begin().at_, other.end().at_);
    list_splice(&other.sentinels_.tail, begin().at_, end().at_);
    list_splice(&sentinels_.tail, held.begin().at_, held.end().at_);
  }
  friend void swap(list_of &a, list_of &b) noexcept {
    a.swap(b);
  }

  // The list in the C interface's terms; const for a const list_of.
  ::list &c_list() noexcept {
    return sentinels_;
  }
  const ::list &c_list() const noexcept {
    return sentinels_;
  }

  iterator begin() {
    return iterator(list_begin(&sentinels_));
  }
  iterator end() {
    return iterator(list_end(&sentinels_));
  }
  const_iterator begin() const {
    return const_iterator(list_begin(list_to_read()));
  }
  const_iterator end() const {
    return const_iterator(list_end(list_to_read()));
  }
  const_iterator cbegin() const {
    return begin();
  }
  const_iterator cend() const {
    return end();
  }
  reverse_iterator rbegin() {
    return reverse_iterator(end());
  }
  reverse_iterator rend() {
    return reverse_iterator(begin());
  }
  const_reverse_iterator rbegin() const {
    return const_reverse_iterator(end());
  }
  const_reverse_iterator rend() const {
    return const_reverse_iterator(begin());
  }
  const_reverse_iterator crbegin() const {
    return rbegin();
  }
  const_reverse_iterator crend() const {
    return rend();
  }

  // The iterator at a record that is in this list; a const record gives a const iterator.
  iterator iterator_to(reference record) noexcept {
    return s_iterator_to(record);
  }
  const_iterator iterator_to(const_reference record) const noexcept {
    return s_iterator_to(record);
  }
  static iterator s_iterator_to(reference record) noexcept {
    return iterator(link_of<Member>(record));
  }
  static const_iterator s_iterator_to(const_reference record) noexcept {
    return const_iterator(link_of<Member>(record));
  }

  bool empty() const {
    return list_empty(list_to_read());
  }

  // Counts the records: linear, since the list keeps no count.
  size_type size() const {
    return list_size(list_to_read());
  }

  reference front() {
    return *record_of<Member, Record>(list_front(&sentinels_));
  }
  const_reference front() const {
    return *record_of<Member, Record>(list_front(list_to_read()));
  }
  reference back() {
    return *record_of<Member, Record>(list_back(&sentinels_));
  }
  const_reference back() const {
    return *record_of<Member, Record>(list_back(list_to_read()));
  }

  iterator insert(const_iterator before, reference record) {
    operations::insert(before.at_, record);
    return s_iterator_to(record);
  }
  void push_front(reference record) {
    operations::insert(list_begin(&sentinels_), record);
  }
  void push_back(reference record) {
    operations::insert(list_end(&sentinels_), record);
  }
  // Linear in the range.
  template <typename Iterator>
  void insert(const_iterator before, Iterator first, Iterator last) {
    operations::insert(before.at_, first, last);
  }
  // Linear in the list and the range.
  template <typename Iterator>
  void assign(Iterator first, Iterator last) {
    clear();
    operations::insert(list_end(&sentinels_), first, last);
  }

  iterator erase(const_iterator position) {
    return iterator(operations::erase(position.at_));
  }
  // Linear in the run.
  iterator erase(const_iterator first, const_iterator last) {
    return iterator(operations::erase(first.at_, last.at_));
  }
  template <typename Disposer>
  iterator erase_and_dispose(const_iterator position, Disposer disposer) {
    return iterator(operations::erase_and_dispose(position.at_, disposer));
  }
  // Linear in the run.
  template <typename Disposer>
  iterator erase_and_dispose(const_iterator first, const_iterator last, Disposer disposer) {
    return iterator(operations::erase_and_dispose(first.at_, last.at_, disposer));
  }

  reference pop_front() {
    return operations::pop(list_front(&sentinels_));
  }
  reference pop_back() {
    return operations::pop(list_back(&sentinels_));
  }

  // Linear for a sentlist::link, constant time for a bare list_elem.
  void clear() noexcept {
    operations::clear(&sentinels_);
  }
  // Linear.
  template <typename Disposer>
  void clear_and_dispose(Disposer disposer) {
    operations::clear_and_dispose(&sentinels_, disposer);
  }

  // Linear: one call of predicate per record, every one before the first disposal; see
  // view::remove_if.
  template <typename Predicate>
  size_type remove_if(Predicate predicate) {
    auto keep = [](Record *) {};
    return operations::remove_and_dispose_if(&sentinels_, predicate, keep);
  }
  template <typename Predicate, typename Disposer>
  size_type remove_and_dispose_if(Predicate predicate, Disposer disposer) {
    return operations::remove_and_dispose_if(&sentinels_, predicate, disposer);
  }
  size_type remove(const_reference value) {
    return remove_if([&value](const Record &record) { return record == value; });
  }
  template <typename Disposer>
  size_type remove_and_dispose(const_reference value, Disposer disposer) {
    return remove_and_dispose_if([&value](const Record &record) { return record == value; },
                                 disposer);
  }

  // Constant time, each form; see view::splice.
  void splice(const_iterator before, const_iterator first, const_iterator last) {
    list_splice(before.at_, first.at_, last.at_);
  }
  void splice(const_iterator before, list_of &other) {
    operations::splice_all(before.at_, &sentinels_, &other.sentinels_);
  }
  void splice(const_iterator before, list_of &, const_iterator position) {
    operations::splice_one(before.at_, position.at_);
  }
  void splice(const_iterator before, list_of &, const_iterator first, const_iterator last) {
    list_splice(before.at_, first.at_, last.at_);
  }

  // Linear.
  void reverse() {
    list_reverse(&sentinels_);
  }

  // Linear in the smaller of n and the size (and n mod size more); see view::shift_forward.
  void shift_forward(size_type n = 1) {
    operations::shift_forward(&sentinels_, n);
  }
  void shift_backward(size_type n = 1) {
    operations::shift_backward(&sentinels_, n);
  }

  // Stable, linear; see view::merge.
  template <typename Less = detail::by_operator_less>
  void merge(list_of &other, Less less = Less()) {
    operations::merge(&sentinels_, &other.sentinels_, less);
  }

  // O(n log n) calls of less; see view::sort.
  template <typename Less = detail::by_operator_less>
  void sort(Less less = Less()) {
    operations::sort(&sentinels_, less);
  }

  // Linear.
  template <typename Less>
  iterator insert_ordered(reference record, Less less) {
    operations::insert_ordered(&sentinels_, record, less);
    return s_iterator_to(record);
  }

  // Linear: one call of equivalent per neighbouring pair; see view::unique.
  template <typename Equivalent = detail::by_operator_equal>
  void unique(Equivalent equivalent = Equivalent()) {
    operations::unique(&sentinels_, equivalent);
  }

  // Linear: at most two calls of less per neighbouring pair; see view::unique_by_less.
  template <typename Less>
  void unique_by_less(Less less) {
    operations::unique_by_less(&sentinels_, nullptr, less);
  }
  template <typename Less>
  void unique_by_less(Less less, list_of &duplicates) {
    operations::unique_by_less(&sentinels_, &duplicates.sentinels_, less);
  }

  // Linear; null when the list is empty.
  template <typename Less>
  Record *max(Less less) {
    return operations::max(&sentinels_, less);
  }
  template <typename Less>
  const Record *max(Less less) const {
    return operations::max(list_to_read(), less);
  }
  template <typename Less>
  Record *min(Less less) {
    return operations::min(&sentinels_, less);
  }
  template <typename Less>
  const Record *min(Less less) const {
    return operations::min(list_to_read(), less);
  }

  // The list whose end() end is, in constant time; end must be the end of a list_of (checked
  // "is_tail (end)"; a view's list is no list_of).
  static list_of &container_from_end_iterator(iterator end) {
    return *from_tail(end.at_);
  }
  static const list_of &container_from_end_iterator(const_iterator end) {
    return *from_tail(end.at_);
  }

  // Linear in the shorter list; see view's operator==.
  friend bool operator==(const list_of &a, const list_of &b) {
    return operations::same_records(a.list_to_read(), b.list_to_read());
  }
#if defined(SENTLIST_THREE_WAY)
  friend typename detail::record_ordering<Record>::type operator<=>(const list_of &a,
                                                                    const list_of &b) {
    return operations::lexicographic_three_way(a.list_to_read(), b.list_to_read());
  }
#else
  friend bool operator<(const list_of &a, const list_of &b) {
    return operations::lexicographic_less(a.list_to_read(), b.list_to_read());
  }
#endif

private:
  // A list_of is its sentinels and nothing else, so its tail lies at the tail's offset in a C
  // list from its start.
  static list_of *from_tail(list_elem *tail) {
    static_assert(std::is_standard_layout_v<list_of>);
    sentlist_detail::check(sentlist_detail::is_tail(tail), "is_tail (end)");
    return reinterpret_cast<list_of *>(reinterpret_cast<unsigned char *>(tail) -
                                       offsetof(::list, tail));
  }

  // For the C operations that only read, which take a mutable list.
  ::list *list_to_read() const noexcept {
    return const_cast<::list *>(&sentinels_); // NOLINT: read, never written, through it
  }

  ::list sentinels_;
};

#if !defined(SENTLIST_THREE_WAY)
namespace detail {

template <typename List>
struct is_list_of_records : std::false_type {};
template <auto Member, typename Record>
struct is_list_of_records<view<Member, Record>> : std::true_type {};
template <auto Member, typename Record>
struct is_list_of_records<list_of<Member, Record>> : std::true_type {};

template <typename List>
using if_list_of_records = std::enable_if_t<is_list_of_records<List>::value, bool>;

} // namespace detail

// The comparisons of two views or two list_ofs that follow from their == and <; C++20 derives
// them itself, from == and <=>.
template <typename List, detail::if_list_of_records<List> = true>
bool operator!=(const List &a, const List &b) {
  return !(a == b);
}
template <typename List, detail::if_list_of_records<List> = true>
bool operator>(const List &a, const List &b) {
  return b < a;
}
template <typename List, detail::if_list_of_records<List> = true>
bool operator<=(const List &a, const List &b) {
  return !(b < a);
}
template <typename List, detail::if_list_of_records<List> = true>
bool operator>=(const List &a, const List &b) {
  return !(a < b);
}
#endif

} // namespace sentlist

#if defined(__cpp_lib_ranges)
// Neither counts its records in constant time, so neither is a sized range (a take or a
// subrange would walk the whole list to learn its size); a view is a cheap handle on a list that
// outlives it, so it is a view, and its iterators stay valid when it goes.
namespace std::ranges {
template <auto Member, typename Record>
inline constexpr bool disable_sized_range<sentlist::view<Member, Record>> = true;
template <auto Member, typename Record>
inline constexpr bool disable_sized_range<sentlist::list_of<Member, Record>> = true;
template <auto Member, typename Record>
inline constexpr bool enable_view<sentlist::view<Member, Record>> = true;
template <auto Member, typename Record>
inline constexpr bool enable_borrowed_range<sentlist::view<Member, Record>> = true;
} // namespace std::ranges
#endif

#endif
