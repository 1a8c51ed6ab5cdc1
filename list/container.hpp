/// @file
/// The lists of records: view, which shows a C list, and list_of, which holds its own sentinels.
/// Every member is written once, in detail::list_impl; the two add only what they hold. Part of
/// the C++ layer; include <sentlist/list/sentlist.hpp>.
#ifndef SENTLIST_LIST_CONTAINER_HPP
#define SENTLIST_LIST_CONTAINER_HPP

#include "iterator.hpp"
#include "link.hpp"
#include "list.hpp"
#include "operations.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#if __cplusplus >= 202002L
#include <ranges>
#endif

namespace sentlist {

namespace detail {

// Every member of a list of records linked by Member. Derived (view or list_of) holds the list
// and gives it as list_pointer (). ShallowConst is a view's const, std::span's: a const view
// still gives mutable records, iterators and C list, as it owns none of them. Otherwise const is
// a container's, deep: a const list_of gives const records and const iterators. Either way the
// members that change the list need one that is not const. Costs are those of the C operations:
// every member is constant time unless its entry says otherwise.
template <typename Derived, auto Member, typename Record, bool ShallowConst>
class list_impl {
  static_assert(record_fits<Member, Record>());
  using operations = detail::operations<Member, Record>;

public:
  ///@{
  /// The member types of a standard container.
  using value_type = Record;
  using reference = Record &;
  using const_reference = const Record &;
  using iterator = basic_iterator<Member, false, Record>;
  using const_iterator = basic_iterator<Member, true, Record>;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;
  using size_type = std::uint64_t;
  using difference_type = std::ptrdiff_t;
  ///@}

private:
  // What a const list gives.
  using read_iterator = std::conditional_t<ShallowConst, iterator, const_iterator>;
  using read_reverse_iterator = std::reverse_iterator<read_iterator>;
  using read_record = std::conditional_t<ShallowConst, Record, const Record>;
  using read_list = std::conditional_t<ShallowConst, ::list, const ::list>;
  // The other list of a splice, a merge or a unique_by_less: a view by const reference, so that
  // a view made for the call can be given; a list_of by reference.
  using other_list = std::conditional_t<ShallowConst, const Derived &, Derived &>;

public:
  ///@{
  /// The list in the C interface's terms.
  ::list &c_list() noexcept {
    return *list();
  }
  read_list &c_list() const noexcept {
    return *list();
  }
  ///@}

  ///@{
  /// The iterators of a standard container: from begin to end forward, from rbegin to rend
  /// backward; the c forms are const.
  iterator begin() {
    return iterator(list_begin(list()));
  }
  read_iterator begin() const {
    return read_iterator(list_begin(list()));
  }
  iterator end() {
    return iterator(list_end(list()));
  }
  read_iterator end() const {
    return read_iterator(list_end(list()));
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
  read_reverse_iterator rbegin() const {
    return read_reverse_iterator(end());
  }
  reverse_iterator rend() {
    return reverse_iterator(begin());
  }
  read_reverse_iterator rend() const {
    return read_reverse_iterator(begin());
  }
  const_reverse_iterator crbegin() const {
    return const_reverse_iterator(cend());
  }
  const_reverse_iterator crend() const {
    return const_reverse_iterator(cbegin());
  }
  ///@}

  ///@{
  /// The iterator at a record that is in this list; a const record gives a const iterator.
  iterator iterator_to(reference record) noexcept {
    return s_iterator_to(record);
  }
  read_iterator iterator_to(reference record) const noexcept {
    return read_iterator(link_of<Member>(record));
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
  ///@}

  /// Whether the list holds no record.
  bool empty() const {
    return list_empty(list());
  }

  /// Counts the records: linear, since the list keeps no count.
  size_type size() const {
    return list_size(list());
  }

  ///@{
  /// The first and last records; checked "!list_empty (list)".
  reference front() {
    return operations::record(list_front(list()));
  }
  read_record &front() const {
    return operations::record(list_front(list()));
  }
  reference back() {
    return operations::record(list_back(list()));
  }
  read_record &back() const {
    return operations::record(list_back(list()));
  }
  ///@}

  ///@{
  /// Links record in just ahead of before and returns its iterator. A sentlist::link must not be
  /// linked ("!is_linked (elem)"); a bare list_elem must not be in a list (not checked).
  iterator insert(const_iterator before, reference record) {
    operations::insert(before.at_, record);
    return s_iterator_to(record);
  }
  void push_front(reference record) {
    operations::insert(list_begin(list()), record);
  }
  void push_back(reference record) {
    operations::insert(list_end(list()), record);
  }
  ///@}
  /// Links each record of [first, last), iterators that give records, in order just ahead of
  /// before, each checked as insert checks it. Linear in the range.
  template <typename Iterator>
  void insert(const_iterator before, Iterator first, Iterator last) {
    operations::insert(before.at_, first, last);
  }
  /// Unlinks every record (as clear), then links those of [first, last) in order. Linear in both.
  template <typename Iterator>
  void assign(Iterator first, Iterator last) {
    clear();
    operations::insert(list_end(list()), first, last);
  }

  /// Unlinks the record at position and returns the iterator after it; a sentlist::link is left
  /// unlinked. Checked "is_linked (elem)" for a sentlist::link, then "is_interior (elem)".
  /// Removing while walking is safe: go on from what this returns.
  iterator erase(const_iterator position) {
    return iterator(operations::erase(position.at_));
  }
  /// Unlinks [first, last) and returns last. Linear in the run.
  iterator erase(const_iterator first, const_iterator last) {
    return iterator(operations::erase(first.at_, last.at_));
  }
  ///@{
  /// As erase, then hands the record's address to disposer, which may free it.
  template <typename Disposer>
  iterator erase_and_dispose(const_iterator position, Disposer disposer) {
    return iterator(operations::erase_and_dispose(position.at_, disposer));
  }
  template <typename Disposer>
  iterator erase_and_dispose(const_iterator first, const_iterator last, Disposer disposer) {
    return iterator(operations::erase_and_dispose(first.at_, last.at_, disposer));
  }
  ///@}

  ///@{
  /// Unlink and return the first or last record; checked "!list_empty (list)".
  reference pop_front() {
    return operations::pop(list_front(list()));
  }
  reference pop_back() {
    return operations::pop(list_back(list()));
  }
  ///@}

  /// Unlinks every record: linear for a sentlist::link, whose links it clears, constant time for
  /// a bare list_elem, whose links stay as they were.
  void clear() noexcept {
    operations::clear(list());
  }
  /// Takes every record out of the list, then hands each, first to last, to disposer once it is
  /// unlinked. A disposer may put its record into a list again, this one included, where it then
  /// stays. Should the disposer throw, the records not yet handed to it go back to the end of the
  /// list, in order. Linear.
  template <typename Disposer>
  void clear_and_dispose(Disposer disposer) {
    operations::clear_and_dispose(list(), disposer);
  }

  ///@{
  /// Unlinks each record for which predicate (record) holds, keeping the others' order, and
  /// returns how many; the _and_dispose form then hands each, in order, to disposer. The
  /// predicate is asked of every record before the first is disposed, so it may refer to a record
  /// it chose. If the predicate or the disposer throws, the chosen records not yet disposed go
  /// back to the end of the list, in order: none is lost. remove and remove_and_dispose choose
  /// the records equal to value (operator==), which may itself be one of them. Linear: one call
  /// per record.
  template <typename Predicate>
  size_type remove_if(Predicate predicate) {
    auto keep = [](Record *) {};
    return operations::remove_and_dispose_if(list(), predicate, keep);
  }
  template <typename Predicate, typename Disposer>
  size_type remove_and_dispose_if(Predicate predicate, Disposer disposer) {
    return operations::remove_and_dispose_if(list(), predicate, disposer);
  }
  size_type remove(const_reference value) {
    return remove_if([&value](const Record &record) { return record == value; });
  }
  template <typename Disposer>
  size_type remove_and_dispose(const_reference value, Disposer disposer) {
    return remove_and_dispose_if([&value](const Record &record) { return record == value; },
                                 disposer);
  }
  ///@}

  ///@{
  /// Moves to just ahead of before (list_splice), in constant time: [first, last), from this or
  /// another list, which stays where it is when before is first or last, and must not hold
  /// before past first; every record of other, another list (checked "other != list"), where
  /// before must not be (its first record is checked: "list_empty (other) || before !=
  /// list_begin (other)"); or the one record at position in other, which stays where it is when
  /// before is position or its successor.
  void splice(const_iterator before, const_iterator first, const_iterator last) {
    list_splice(before.at_, first.at_, last.at_);
  }
  void splice(const_iterator before, other_list other) {
    operations::splice_all(before.at_, list(), list_in(other));
  }
  void splice(const_iterator before, other_list, const_iterator position) {
    operations::splice_one(before.at_, position.at_);
  }
  void splice(const_iterator before, other_list, const_iterator first, const_iterator last) {
    list_splice(before.at_, first.at_, last.at_);
  }
  ///@}

  /// Reverses the order of the records. Linear.
  void reverse() {
    list_reverse(list());
  }

  ///@{
  /// Rotate the records by n places: shift_forward moves the first n mod size to the back, in
  /// order ([0 1 2 3] by 1: [1 2 3 0]), shift_backwards the last n mod size to the front
  /// ([3 0 1 2]). Linear in the smaller of n and the size, and when n reaches the size, in
  /// n mod size more.
  void shift_forward(size_type n = 1) {
    operations::shift_forward(list(), n);
  }
  void shift_backwards(size_type n = 1) {
    operations::shift_backwards(list(), n);
  }
  [[deprecated("shift_backwards, as Boost.Intrusive spells it")]] void
  shift_backward(size_type n = 1) {
    shift_backwards(n);
  }
  ///@}

  /// @name Ordered operations
  /// The ordered operations take any callable on two records (by reference, const or not), and
  /// call it exactly as the C operations call their predicate; without one they use the record's
  /// operator< (or, for unique, operator==). less must be a strict ordering. No callable may
  /// change the lists it is called for (link or unlink a record of them, or sort them): the
  /// operation is walking them and does not check.
  ///@{

  /// Moves every record of other into this list, both sorted by less, keeping the order: stable,
  /// records of this list ahead of equal ones of other. Linear: at most one call of less per
  /// record of both lists; merging a list into itself changes nothing.
  template <typename Less = by_operator_less>
  void merge(other_list other, Less less = Less()) {
    operations::merge(list(), list_in(other), less);
  }

  /// Sorts stably as list_sort_fast does, with less inlined, and with its checks: a list that is
  /// not one run is checked as the last merge puts it back, so a less that is not a strict
  /// ordering ends the process there; a list that is one run by less's answers is checked by its
  /// scan alone (under <=, equal records read as strictly descending: such a list is reversed and
  /// the process goes on). A list that is one non-descending or strictly descending run costs
  /// n - 1 calls of less; otherwise O(n log n).
  /// Should less throw, every record is still in the list, once. For the specified algorithm with
  /// its documented counts, call list_sort on c_list().
  template <typename Less = by_operator_less>
  void sort(Less less = Less()) {
    operations::sort(list(), less);
  }

  /// Links record in ahead of the first record strictly greater than it (list_insert_ordered).
  /// Linear.
  template <typename Less>
  iterator insert_ordered(reference record, Less less) {
    operations::insert_ordered(list(), record, less);
    return s_iterator_to(record);
  }

  /// Unlinks each record that is equivalent to the record kept before it, as std::list::unique
  /// does: equivalent (kept, next) is called once per neighbouring pair. Linear.
  template <typename Equivalent = by_operator_equal>
  void unique(Equivalent equivalent = Equivalent()) {
    operations::unique(list(), equivalent);
  }

  /// list_unique's form: neighbours for which neither less (a, b) nor less (b, a) holds are
  /// duplicates, and all but the first of each run are unlinked, or with duplicates moved to its
  /// back in order (checked "dup_list != list"). Linear: at most two calls per neighbouring pair.
  template <typename Less>
  void unique_by_less(Less less) {
    operations::unique_by_less(list(), nullptr, less);
  }
  /// @overload
  template <typename Less>
  void unique_by_less(Less less, other_list duplicates) {
    operations::unique_by_less(list(), list_in(duplicates), less);
  }
  ///@}

  ///@{
  /// The first of the greatest or least records, or null when the list is empty. Linear.
  template <typename Less>
  Record *max(Less less) {
    return operations::template max<Record>(list(), less);
  }
  template <typename Less>
  read_record *max(Less less) const {
    return operations::template max<read_record>(list(), less);
  }
  template <typename Less>
  Record *min(Less less) {
    return operations::template min<Record>(list(), less);
  }
  template <typename Less>
  read_record *min(Less less) const {
    return operations::template min<read_record>(list(), less);
  }
  ///@}

  ///@{
  /// The records of two lists compared in order, as the standard containers compare: equal when
  /// as many and pairwise equal (operator==); otherwise ordered as their first pair that differ,
  /// or the shorter first (operator<, or the record's operator<=> in C++20). Linear in the
  /// shorter list. Found only for two lists of one type, so beside std::rel_ops they are the ones
  /// chosen.
  friend bool operator==(const Derived &a, const Derived &b) {
    return operations::same_records(list_in(a), list_in(b));
  }
#if defined(SENTLIST_THREE_WAY)
  friend typename record_ordering<Record>::type operator<=>(const Derived &a, const Derived &b) {
    return operations::lexicographic_three_way(list_in(a), list_in(b));
  }
#else
  friend bool operator!=(const Derived &a, const Derived &b) {
    return !(a == b);
  }
  friend bool operator<(const Derived &a, const Derived &b) {
    return operations::lexicographic_less(list_in(a), list_in(b));
  }
  friend bool operator>(const Derived &a, const Derived &b) {
    return b < a;
  }
  friend bool operator<=(const Derived &a, const Derived &b) {
    return !(b < a);
  }
  friend bool operator>=(const Derived &a, const Derived &b) {
    return !(a < b);
  }
#endif
  ///@}

private:
  ::list *list() const noexcept {
    return list_in(static_cast<const Derived &>(*this));
  }
  static ::list *list_in(const Derived &held) noexcept {
    return held.list_pointer();
  }
};

} // namespace detail

// ---- A C list as a range of records ----

/// A C list seen as a range of the records that Member links (of type Record, the class that
/// declares Member or one derived from it). It refers to an initialised list and owns nothing;
/// copies of a view refer to the same list, and assigning one re-points it. Its const is
/// shallow: a const view gives mutable records and iterators; changing the list takes a view that
/// is not const.
template <auto Member, typename Record = record_t<Member>>
class view : public detail::list_impl<view<Member, Record>, Member, Record, true> {
public:
  /// A view of list, which must be initialised (list_init), with whatever it holds.
  explicit view(::list &list) noexcept : list_(&list) {}

private:
  friend class detail::list_impl<view, Member, Record, true>;

  ::list *list_pointer() const noexcept {
    return list_;
  }

  ::list *list_;
};

// ---- A list of its own ----

/// A list of records of its own: it holds its two sentinels, made empty when it is. It cannot be
/// copied, since its records point at its sentinels, but it moves in constant time, by relinking
/// the first and last records to the new sentinels; the list moved from is left empty. Its const
/// is deep: a const list_of gives const records and const iterators only, and has no member that
/// changes it. It never owns its records: when it goes, or is cleared, whatever it still links is
/// unlinked (each sentlist::link cleared, linear; bare list_elems keep their links, constant
/// time).
template <auto Member, typename Record = record_t<Member>>
class list_of : public detail::list_impl<list_of<Member, Record>, Member, Record, false> {
public:
  /// An empty list, made without running any code, so that a list at namespace scope (constinit
  /// in C++20) is ready before any initialiser of any translation unit runs. As list_init does.
  /// sentinels_() leaves the head's prev and the tail's next null.
  constexpr list_of() noexcept : sentinels_() {
    sentinels_.head.next = &sentinels_.tail;
    sentinels_.tail.prev = &sentinels_.head;
  }

  list_of(const list_of &) = delete;
  list_of &operator=(const list_of &) = delete;

  /// Takes other's records in constant time, leaving other empty.
  list_of(list_of &&other) noexcept : list_of() {
    take_records_of(other);
  }

  /// Unlinks what this list held (as clear), then takes other's records; a list moved into
  /// itself keeps them.
  list_of &operator=(list_of &&other) noexcept {
    if (this != &other) {
      this->clear();
      take_records_of(other);
    }
    return *this;
  }

  ~list_of() {
    this->clear();
  }

  ///@{
  /// Exchanges the records of the two lists.
  void swap(list_of &other) noexcept {
    list_of held(std::move(other));
    other.take_records_of(*this);
    take_records_of(held);
  }
  friend void swap(list_of &a, list_of &b) noexcept {
    a.swap(b);
  }
  ///@}

  ///@{
  /// The list whose end() end is, in constant time; end must be the end of a list_of (checked
  /// "is_tail (end)"; a view's list is no list_of).
  static list_of &container_from_end_iterator(typename list_of::iterator end) {
    return *from_tail(end.elem());
  }
  static const list_of &container_from_end_iterator(typename list_of::const_iterator end) {
    return *from_tail(end.elem());
  }
  ///@}

private:
  friend class detail::list_impl<list_of, Member, Record, false>;

  // Appends every record of other, an empty list then.
  void take_records_of(list_of &other) noexcept {
    list_splice(&sentinels_.tail, list_begin(&other.sentinels_), list_end(&other.sentinels_));
  }

  // A list_of is its sentinels and nothing else, so its tail lies at the tail's offset in a C
  // list from its start.
  static list_of *from_tail(const list_elem *tail) {
    static_assert(std::is_standard_layout_v<list_of>);
    SENTLIST_ASSERT(SENTLIST_IS_TAIL(tail), "is_tail (end)");
    return reinterpret_cast<list_of *>(const_cast<unsigned char *>( // NOLINT: see above
        reinterpret_cast<const unsigned char *>(tail) - offsetof(::list, tail)));
  }

  // The C operations take a mutable list, also for those that only read; the members that change
  // the list are not const.
  ::list *list_pointer() const noexcept {
    return const_cast<::list *>(&sentinels_); // NOLINT: see above
  }

  ::list sentinels_;
};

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
