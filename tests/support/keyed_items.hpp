// Records ordered by a small integer key, and the counting predicate the ordered operations'
// tests hand them: a sort, an ordered insertion, unique, least and greatest.
#ifndef TESTS_SUPPORT_KEYED_ITEMS_HPP
#define TESTS_SUPPORT_KEYED_ITEMS_HPP

#include "list/sentlist.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <sstream>
#include <string>

struct item {
  int key;
  int position; // where the item stood before the operation
  char tag;     // tells equal keys apart when they are written
  list_elem elem;
};

inline const item &item_of(const list_elem *elem) {
  return *sentlist::record_of<&item::elem>(elem);
}

// Handed to by_key as aux: counts the calls, and the calls that arrived with another aux.
struct counting {
  std::uint64_t calls = 0;
  int strange_aux = 0;
  bool or_equal = false; // answers true for equal keys too: not a strict ordering
};

// The aux that by_key expects; a test sets it before handing by_key on.
inline counting *expected_aux = nullptr;

// Orders items by key, counting in the expected aux; a call with another aux is counted as
// strange there and answers false.
inline bool by_key(const list_elem *a, const list_elem *b, void *aux) {
  if (aux != expected_aux) {
    ++expected_aux->strange_aux;
    return false;
  }
  auto *count = static_cast<counting *>(aux);
  ++count->calls;
  return count->or_equal ? item_of(a).key <= item_of(b).key : item_of(a).key < item_of(b).key;
}

// Items written as key and tag, "1a 2 3b"; the items live as long as the pool.
struct item_pool {
  // A list of the written items.
  list *make(const std::string &written) {
    lists.emplace_back();
    list *l = &lists.back();
    list_init(l);
    std::istringstream words(written);
    for (std::string word; words >> word;) {
      list_push_back(l, add(word));
    }
    return l;
  }

  list_elem *add(const std::string &word) {
    items.push_back({word[0] - '0', 0, word.size() > 1 ? word[1] : ' ', {}});
    return &items.back().elem;
  }

  std::deque<item> items;
  std::deque<list> lists;
};

inline std::string written(const list_elem *elem) {
  std::string word(1, static_cast<char>('0' + item_of(elem).key));
  if (item_of(elem).tag != ' ') {
    word += item_of(elem).tag;
  }
  return word;
}

// The items of l as written, after checking its links in both directions.
inline std::string contents(list *l) {
  std::string words;
  for (list_elem *e = list_begin(l); e != list_end(l); e = list_next(e)) {
    EXPECT_EQ(e->next->prev, e);
    words += (words.empty() ? "" : " ") + written(e);
  }
  EXPECT_EQ(l->head.prev, nullptr);
  EXPECT_EQ(l->tail.next, nullptr);
  return words;
}

#endif
