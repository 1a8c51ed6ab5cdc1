// The C++ layer over list/list.hpp: a list seen as a range of typed records.
//
//   struct student {
//     const char *id;
//     list_elem elem; // the link that chains a student into a roster
//   };
//
//   sentlist::list_of<&student::elem> students;    // an empty list of students
//   students.push_back(ada);
//   for (student &s : students) { ... }            // range-for, <algorithm>, ranges (C++20)
//   students.sort([&](const student &a, const student &b) { return before(a, b, order); });
//
// The record type comes from the member that holds the link, so a wrong member does not
// compile, and the one conversion from a link to its record, record_of, is checked at compile
// time. Every step of an iterator goes through the checked operations of the C interface:
// stepping past the end or off a sentinel, or reading a record at a sentinel, ends the process
// with the library's message, as a misuse of the C interface does. The layer allocates nothing
// and owns no record: records belong to their creator. A view shows a C list (a ::list) that
// is already initialised; a list_of is a list of its own, empty when made.
// Header-only; needs neither exceptions nor RTTI.
#ifndef SENTLIST_LIST_SENTLIST_HPP
#define SENTLIST_LIST_SENTLIST_HPP

#include "list.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>

namespace sentlist {

// ---- From a link to its record ----

// What a pointer to a list_elem member says: the record that holds the link.
template <auto Member>
struct link_traits {
  static_assert(sizeof(Member) == 0, // always false, yet only when instantiated
                "a link is named by a pointer to a list_elem data member, as &record::elem");
};

template <typename Record, list_elem Record::*Member>
struct link_traits<Member> {
  using record = Record;
};

template <auto Member>
using record_t = typename link_traits<Member>::record;

// The link's offset within its record. This is the one place that does the arithmetic.
template <auto Member>
std::ptrdiff_t link_offset() {
  using record = record_t<Member>;
  static_assert(std::is_standard_layout_v<record>,
                "the record must be standard-layout (no virtual functions or bases, all data "
                "members with the same access): only then does its link lie at a fixed offset "
                "that leads back from the link to the record");
  // The address of the member in storage laid out as a record: its offset, for any record of
  // the type, without making one.
  alignas(record) static const unsigned char layout[sizeof(record)] = {};
  const record *laid_out = reinterpret_cast<const record *>(layout);
  return reinterpret_cast<const unsigned char *>(&(laid_out->*Member)) - layout;
}

// The record whose Member is elem; a const element gives a const record. elem must be the link
// of such a record (not a sentinel).
template <auto Member>
record_t<Member> *record_of(list_elem *elem) {
  return reinterpret_cast<record_t<Member> *>(reinterpret_cast<unsigned char *>(elem) -
                                              link_offset<Member>());
}

template <auto Member>
const record_t<Member> *record_of(const list_elem *elem) {
  return reinterpret_cast<const record_t<Member> *>(reinterpret_cast<const unsigned char *>(elem) -
                                                    link_offset<Member>());
}

// The link of a record.
template <auto Member>
list_elem *link_of(record_t<Member> &record) {
  return &(record.*Member);
}

template <auto Member>
const list_elem *link_of(const record_t<Member> &record) {
  return &(record.*Member);
}

// ---- Iterators ----

// A bidirectional iterator over the records of a list, at a link or at a sentinel. Constant is
// true for the iterator that gives const records; a mutable one converts to it.
template <auto Member, bool Constant>
class basic_iterator {
public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = record_t<Member>;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<Constant, const value_type *, value_type *>;
  using reference = std::conditional_t<Constant, const value_type &, value_type &>;

  basic_iterator() = default;
  explicit basic_iterator(list_elem *at) : at_(at) {}

  template <bool Other, typename = std::enable_if_t<Constant && !Other>>
  basic_iterator(const basic_iterator<Member, Other> &mutable_one) // NOLINT: converts implicitly
      : at_(mutable_one.elem()) {}

  // The record here. At a sentinel there is none: checked as "is_interior (elem)".
  reference operator*() const {
    sentlist_detail::check(sentlist_detail::is_interior(at_), "is_interior (elem)");
    return *record_of<Member>(at_);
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

  // The element it is at: a record's link or a sentinel.
  list_elem *elem() const {
    return at_;
  }

  friend bool operator==(const basic_iterator &a, const basic_iterator &b) {
    return a.at_ == b.at_;
  }

  friend bool operator!=(const basic_iterator &a, const basic_iterator &b) {
    return a.at_ != b.at_;
  }

private:
  list_elem *at_ = nullptr;
};

// ---- A list as a range of records ----

// A list seen as a range of the records that Member links. It refers to an initialised list and
// owns nothing; copies of a view refer to the same list. Costs are those of the C operations:
// all constant time except size, sort, insert_ordered, unique, min and max, which walk it.
template <auto Member>
class view {
public:
  using value_type = record_t<Member>;
  using reference = value_type &;
  using const_reference = const value_type &;
  using iterator = basic_iterator<Member, false>;
  using const_iterator = basic_iterator<Member, true>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using size_type = std::uint64_t;
  using difference_type = std::ptrdiff_t;

  // A view of list, which must be initialised (list_init), with whatever it holds.
  explicit view(::list &list) : list_(&list) {}

  // The list in the C interface's terms.
  ::list &c_list() const {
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

  // The iterator at a record that is in this list. Constant time.
  iterator iterator_to(reference record) const {
    return iterator(link_of<Member>(record));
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
    return *record_of<Member>(list_front(list_));
  }
  reference back() const {
    return *record_of<Member>(list_back(list_));
  }

  // Links record in just ahead of before and returns its iterator. The record must not be in
  // a list (not checked).
  iterator insert(const_iterator before, reference record) const {
    list_insert(before.elem(), link_of<Member>(record));
    return iterator(link_of<Member>(record));
  }

  // Unlinks the record at position and returns the iterator after it; checked
  // "is_interior (elem)". Removing while walking is safe: go on from what this returns.
  iterator erase(const_iterator position) const {
    return iterator(list_remove(position.elem()));
  }

  void push_front(reference record) const {
    list_push_front(list_, link_of<Member>(record));
  }
  void push_back(reference record) const {
    list_push_back(list_, link_of<Member>(record));
  }

  // Unlink and return the first or last record; checked "!list_empty (list)".
  reference pop_front() const {
    return *record_of<Member>(list_pop_front(list_));
  }
  reference pop_back() const {
    return *record_of<Member>(list_pop_back(list_));
  }

  // Moves [first, last), from this or another list, to just ahead of before (list_splice).
  void splice(const_iterator before, const_iterator first, const_iterator last) const {
    list_splice(before.elem(), first.elem(), last.elem());
  }

  void reverse() const {
    list_reverse(list_);
  }

  // The ordered operations take any callable less (const record &, const record &) -> bool, a
  // strict ordering, and call it exactly as the C operations call their predicate.

  template <typename Less>
  void sort(Less less) const {
    list_sort(list_, &call<Less>, std::addressof(less));
  }

  // Links record in ahead of the first record strictly greater than it.
  template <typename Less>
  iterator insert_ordered(reference record, Less less) const {
    list_insert_ordered(list_, link_of<Member>(record), &call<Less>, std::addressof(less));
    return iterator(link_of<Member>(record));
  }

  // Removes neighbouring duplicates, keeping the first of each run of equals; the others are
  // only unlinked, or with duplicates go to its back in order.
  template <typename Less>
  void unique(Less less) const {
    list_unique(list_, nullptr, &call<Less>, std::addressof(less));
  }
  template <typename Less>
  void unique(Less less, const view &duplicates) const {
    list_unique(list_, duplicates.list_, &call<Less>, std::addressof(less));
  }

  // The first of the greatest or least records, or null when the list is empty.
  template <typename Less>
  value_type *max(Less less) const {
    return record_or_null(list_max(list_, &call<Less>, std::addressof(less)));
  }
  template <typename Less>
  value_type *min(Less less) const {
    return record_or_null(list_min(list_, &call<Less>, std::addressof(less)));
  }

private:
  // The C operations' predicate: the callable arrives through aux.
  template <typename Less>
  static bool call(const list_elem *a, const list_elem *b, void *aux) {
    Less &less = *static_cast<Less *>(aux);
    return less(*record_of<Member>(a), *record_of<Member>(b));
  }

  value_type *record_or_null(list_elem *elem) const {
    return elem == list_end(list_) ? nullptr : record_of<Member>(elem);
  }

  ::list *list_;
};

// A list of records of its own: the sentinels, initialised when it is made, and the view of
// them. Like the C list it cannot be copied or moved, since its records point at its sentinels.
// It never owns its records: when it goes, whatever it still links is simply forgotten.
template <auto Member>
class list_of : public view<Member> {
public:
  list_of() : view<Member>(sentinels_) {
    list_init(&sentinels_);
  }
  list_of(const list_of &) = delete;
  list_of &operator=(const list_of &) = delete;
  ~list_of() = default;

private:
  ::list sentinels_;
};

} // namespace sentlist

#endif
