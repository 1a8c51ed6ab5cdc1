/// @file
/// The C++ layer over list/list.hpp: a list seen as a range of typed records.
///
/// @code
///   struct student {
///     const char *id;
///     sentlist::link elem; // the link that chains a student into a roster
///   };
///
///   sentlist::list_of<&student::elem> students;    // an empty list of students
///   students.push_back(ada);
///   for (student &s : students) { ... }            // range-for, <algorithm>, ranges (C++20)
///   students.sort([&](const student &a, const student &b) { return before(a, b, order); });
/// @endcode
///
/// The record type comes from the member that holds the link (or is named as a class derived
/// from the one that declares it), so a wrong member does not compile, and the one conversion
/// from a link to its record, record_of, is checked at compile time. Every step of an iterator
/// goes through the checked operations of the C interface: stepping past the end or off a
/// sentinel, or reading a record at a sentinel, ends the process with the library's message, as a
/// misuse of the C interface does.
///
/// A record's link is a sentlist::link or a bare list_elem. A sentlist::link is a list_elem (the C
/// operations take it unchanged) that the layer keeps null while the record is in no list: its
/// copies start unlinked and assigning a record leaves its links alone, so records can be copied,
/// swapped and moved about by the standard algorithms while they stay where they are in their
/// list; inserting a linked record, erasing an unlinked one and destroying a linked one end the
/// process ("!is_linked (elem)", "is_linked (elem)"). A bare list_elem is copied like any other
/// member and its state is not known; the layer does as the C interface does with it.
///
/// The layer allocates nothing and owns no record: records belong to their creator. A view
/// shows a C list (a ::list) that is already initialised; a list_of is a list of its own, empty
/// when made. The templates are in the headers this one includes; they call the library's
/// compiled operations (link with sentlist::sentlist). The layer needs neither exceptions nor
/// RTTI, and lets a predicate's exception pass: every record then stays linked exactly once.
///
/// The layer's headers, each for one concern, all included here:
/// @verbatim
///   link.hpp       sentlist::link, and record_of / link_of, from a link to its record and back
///   iterator.hpp   basic_iterator, the checked iterators
///   operations.hpp the algorithms on C lists that the lists' members run
///   container.hpp  view and list_of, whose members are written once in detail::list_impl
/// @endverbatim
/// with list.hpp, the C interface, and natural_merge_sort.hpp, the sort engine.
///
/// Below C++17 the layer's templates cannot compile: such a build stops here, and the rest of
/// the header is left out.

/// @namespace sentlist
/// @copybrief sentlist.hpp
///
/// @copydetails sentlist.hpp

#if __cplusplus < 201703L
#error "list/sentlist.hpp needs C++17 or later: -std=c++17"
#define SENTLIST_LIST_SENTLIST_HPP
#endif
#ifndef SENTLIST_LIST_SENTLIST_HPP
#define SENTLIST_LIST_SENTLIST_HPP

#include "container.hpp"
#include "iterator.hpp"
#include "link.hpp"
#include "list.hpp"

#endif
