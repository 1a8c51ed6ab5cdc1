// What the C++ layer's tests share: records whose sentlist::link knows when it is unlinked, a
// check of a C list's links as a count, a predicate that throws at a chosen call, and the shelf
// that gives lists of either kind, list_of or a view of a C list, over the same records.
#ifndef TESTS_SUPPORT_LAYER_LISTS_HPP
#define TESTS_SUPPORT_LAYER_LISTS_HPP

#include "list/sentlist.hpp"
#include "support/keyed_items.hpp"
#include "support/list_links.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <string>
#include <type_traits>
#include <vector>

struct entry {
  int key;
  char tag;
  sentlist::link link;
};

using entries = sentlist::list_of<&entry::link>;
using entry_view = sentlist::view<&entry::link>;
using entry_shelf = basic_shelf<&entry::link>;

inline bool operator<(const entry &a, const entry &b) {
  return a.key < b.key;
}
inline bool operator==(const entry &a, const entry &b) {
  return a.key == b.key;
}

// The number of elements of a C list, or -1 when a link is wrong (support/list_links.hpp).
inline long well_linked(const list &l) {
  walked_links walked = walk_links(l);
  return walked.broken.empty() ? static_cast<long>(walked.elements.size()) : -1;
}

// The records of a range, in its order, as their addresses.
template <typename Range>
std::vector<const entry *> places(const Range &l) {
  std::vector<const entry *> found;
  for (const entry &e : l) {
    found.push_back(&e);
  }
  return found;
}

// Thrown by a thrower at its chosen call.
struct thrown {};

struct thrower {
  int calls = 0;
  int at = -1; // the call that throws; -1 for none
  void call() {
    if (calls++ == at) {
      throw thrown();
    }
  }
};

// Records and lists of entries of kind List, entries or entry_view, as entry_shelf gives
// list_ofs: a view shows a C list of the shelf's own, made empty by list_init and filled through
// the view. Every list is emptied before its records go, as a linked sentlist::link must not be
// destroyed.
template <typename List>
class either_shelf {
  static_assert(std::is_same_v<List, entries> || std::is_same_v<List, entry_view>);

public:
  either_shelf() = default;
  either_shelf(const either_shelf &) = delete;
  either_shelf &operator=(const either_shelf &) = delete;
  ~either_shelf() {
    for (entry_view &shown : views_) {
      shown.clear();
    }
  }

  // A list of records written as key and tag, "1a 2 3b".
  List &make(const std::string &written) {
    if constexpr (std::is_same_v<List, entries>) {
      return made_.make(written);
    } else {
      list &shown = c_lists_.emplace_back();
      list_init(&shown);
      entry_view &made = views_.emplace_back(shown);
      made.splice(made.end(), entry_view(made_.make(written).c_list()));
      return made;
    }
  }

  entry &add(const std::string &word) {
    return made_.add(word);
  }

  const std::deque<entry> &records() const {
    return made_.records();
  }

private:
  entry_shelf made_;
  std::deque<list> c_lists_;
  std::deque<entry_view> views_;
};

// The kinds a typed test runs through; each test makes its lists with an either_shelf<List>.
using both_kinds = testing::Types<entries, entry_view>;

// Names the typed tests' instances "list_of" and "view".
struct kind_name {
  template <typename List>
  static std::string GetName(int) { // NOLINT(readability-identifier-naming): GoogleTest's
    return std::is_same_v<List, entries> ? "list_of" : "view";
  }
};

#endif
