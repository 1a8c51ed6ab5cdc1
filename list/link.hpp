/// @file
/// The link that chains a record into a list, and the one conversion from a link back to its
/// record. Part of the C++ layer; include <sentlist/list/sentlist.hpp>.
#ifndef SENTLIST_LIST_LINK_HPP
#define SENTLIST_LIST_LINK_HPP

#include "list.hpp"

#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace sentlist {

// ---- Links ----

/// A link that knows whether it is in a list: both pointers are null while it is not.
class link : public list_elem {
public:
  constexpr link() noexcept : list_elem{nullptr, nullptr} {}

  /// A copy is a new record, in no list yet; the original stays where it is.
  constexpr link(const link &) noexcept : link() {}

  /// Assigning a record gives it another's value, not its place: both links stay as they are.
  constexpr link &operator=(const link &) noexcept { // NOLINT(bugprone-unhandled-self-assignment)
    return *this;
  }

  /// A record destroyed while in a list would leave its neighbours pointing at freed memory:
  /// checked as "!is_linked (elem)".
  ~link() {
    SENTLIST_ASSERT(!is_linked(), "!is_linked (elem)");
  }

  /// Whether the link is in a list. Constant time. A link the C interface unlinked (list_remove)
  /// keeps its old links and still answers true (see assume_unlinked); the layer's own removals
  /// clear them.
  constexpr bool is_linked() const noexcept {
    return prev != nullptr || next != nullptr;
  }

  /// Takes the record out of whatever list holds it and leaves the link unlinked; an unlinked
  /// link stays as it is. Constant time. Checked as list_remove, "is_interior (elem)".
  void unlink() noexcept {
    if (is_linked()) {
      list_remove(this);
      prev = nullptr;
      next = nullptr;
    }
  }

  /// Makes the link unlinked without looking at its neighbours, taking the caller's word that no
  /// list holds it: for a record that list_remove or list_pop_front took out, which keeps its
  /// old links. Done to a record still in a list, it leaves the neighbours pointing at the
  /// record. Constant time.
  constexpr void assume_unlinked() noexcept {
    prev = nullptr;
    next = nullptr;
  }
};

// ---- From a link to its record ----

/// What a pointer to a link member says: the class that declares the link, and the link's kind.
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

/// The record type of a list linked by Member: the class that declares the link.
template <auto Member>
using record_t = typename link_traits<Member>::record;

/// @cond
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
/// @endcond

/// The link's offset within its record. This is the one place that does the arithmetic. Under the
/// Itanium C++ ABI, which g++ and clang++ follow on every target the library is built for, a
/// pointer to a data member holds the member's offset in its class as a ptrdiff_t; converted to a
/// pointer to a member of the derived record, it holds the offset there. Nothing is read through
/// a record that does not exist, and no storage is set aside for one.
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

///@{
/// The record whose Member is elem; a const element gives a const record. elem must be the link
/// of such a record (not a sentinel).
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
///@}

///@{
/// The link of a record.
template <auto Member>
list_elem *link_of(record_t<Member> &record) noexcept {
  return std::addressof(record.*Member);
}

template <auto Member>
const list_elem *link_of(const record_t<Member> &record) noexcept {
  return std::addressof(record.*Member);
}
///@}

} // namespace sentlist

#endif
