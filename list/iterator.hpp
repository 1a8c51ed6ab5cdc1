/// @file
/// The iterators of a list of records. Part of the C++ layer; include
/// <sentlist/list/sentlist.hpp>.
#ifndef SENTLIST_LIST_ITERATOR_HPP
#define SENTLIST_LIST_ITERATOR_HPP

#include "link.hpp"

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>

namespace sentlist {

/// @cond
namespace detail {
template <typename Derived, auto Member, typename Record, bool ShallowConst>
class list_impl;
} // namespace detail
/// @endcond

// ---- Iterators ----

/// A bidirectional iterator over the records of a list, at a link or at a sentinel. Constant is
/// true for the iterator that gives const records and const links; a mutable one converts to it,
/// never back.
template <auto Member, bool Constant, typename Record = record_t<Member>>
class basic_iterator {
public:
  ///@{
  /// The member types std::iterator_traits reads; link_pointer is what elem () gives.
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = Record;
  using difference_type = std::ptrdiff_t;
  using pointer = std::conditional_t<Constant, const Record *, Record *>;
  using reference = std::conditional_t<Constant, const Record &, Record &>;
  using link_pointer = std::conditional_t<Constant, const list_elem *, list_elem *>;
  ///@}

  constexpr basic_iterator() noexcept = default;
  /// The iterator at at, a record's link or a sentinel.
  explicit basic_iterator(link_pointer at) noexcept
      : at_(const_cast<list_elem *>(at)) {} // NOLINT: a const one only reads through it

  /// A mutable iterator seen as a const one, at the same element.
  template <bool Other, typename = std::enable_if_t<Constant && !Other>>
  basic_iterator( // NOLINT(google-explicit-constructor): converts implicitly
      const basic_iterator<Member, Other, Record> &mutable_one) noexcept
      : at_(mutable_one.at_) {}

  ///@{
  /// The record here. At a sentinel there is none: checked as "is_interior (elem)", with both
  /// links tested in one branch, which the chain of loads in a walk hides.
  reference operator*() const {
    SENTLIST_ASSERT(at_ != nullptr && (static_cast<int>(at_->prev != nullptr) &
                                       static_cast<int>(at_->next != nullptr)) != 0,
                    "is_interior (elem)");
    return *record_of<Member, Record>(at_);
  }

  pointer operator->() const {
    return std::addressof(**this);
  }
  ///@}

  ///@{
  /// Checked as list_next: "is_head (elem) || is_interior (elem)".
  basic_iterator &operator++() {
    at_ = list_next(at_);
    return *this;
  }

  basic_iterator operator++(int) {
    basic_iterator before = *this;
    ++*this;
    return before;
  }
  ///@}

  ///@{
  /// Checked as list_prev: "is_interior (elem) || is_tail (elem)".
  basic_iterator &operator--() {
    at_ = list_prev(at_);
    return *this;
  }

  basic_iterator operator--(int) {
    basic_iterator before = *this;
    --*this;
    return before;
  }
  ///@}

  /// The element it is at: a record's link or a sentinel; const for a const iterator.
  link_pointer elem() const noexcept {
    return at_;
  }

  ///@{
  /// Whether the two are at the same element.
  friend bool operator==(const basic_iterator &a, const basic_iterator &b) noexcept {
    return a.at_ == b.at_;
  }

  friend bool operator!=(const basic_iterator &a, const basic_iterator &b) noexcept {
    return a.at_ != b.at_;
  }
  ///@}

private:
  template <auto, bool, typename>
  friend class basic_iterator;
  template <typename, auto, typename, bool>
  friend class detail::list_impl;

  list_elem *at_ = nullptr;
};

} // namespace sentlist

#endif
