// The one check of a C list's links that the tests share: from the head, every next link leads
// to an element whose prev is the one before it, the walk reaches the tail, the tail's prev is
// the last element and the sentinels' outer links are null.
#ifndef TESTS_SUPPORT_LIST_LINKS_HPP
#define TESTS_SUPPORT_LIST_LINKS_HPP

#include "list/list.hpp"

#include <cstddef>
#include <string>
#include <vector>

struct walked_links {
  std::vector<const list_elem *> elements; // first to last, as far as the links held
  std::string broken;                      // the first link found wrong; empty when all hold
};

// Walks l from its head, at most most elements (more is taken for a cycle).
inline walked_links walk_links(const list &l, std::size_t most = std::size_t{1} << 20) {
  walked_links walked;
  if (l.head.prev != nullptr || l.tail.next != nullptr) {
    walked.broken = "a sentinel's outer link is not null";
    return walked;
  }
  const list_elem *e = &l.head;
  while (e->next != &l.tail) {
    const list_elem *next = e->next;
    if (next == nullptr) {
      walked.broken = "a next link is null";
      return walked;
    }
    if (next->prev != e) {
      walked.broken = "an element's prev is not the element before it";
      return walked;
    }
    if (walked.elements.size() == most) {
      walked.broken = "more elements than there can be: a cycle";
      return walked;
    }
    walked.elements.push_back(next);
    e = next;
  }
  if (l.tail.prev != e) {
    walked.broken = "the tail's prev is not the last element";
  }
  return walked;
}

#endif
