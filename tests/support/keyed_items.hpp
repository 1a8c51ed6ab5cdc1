// Records ordered by a small integer key and written as key and tag, "1a 2 3b": the shelf that
// holds them and their lists, in the C++ layer's terms and in the C interface's, and the counting
// predicate the ordered operations' tests hand them: a sort, an ordered insertion, unique, least
// and greatest.
#ifndef TESTS_SUPPORT_KEYED_ITEMS_HPP
#define TESTS_SUPPORT_KEYED_ITEMS_HPP

#include "list/sentlist.hpp"
#include "support/list_links.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

struct item {
  int key;
  int position; // where the item stood before the operation
  char tag;     // tells equal keys apart when they are written
  list_elem elem;
  list_elem other; // a second link, for a second list
};

inline const item &item_of(const list_elem *elem) {
  return *sentlist::record_of<&item::elem>(elem);
}

// Handed to by_key as aux, and the only state it counts in: the test that owns it reads what
// the calls left there. The mark tells it from any other pointer an operation might hand on.
struct counting {
  static constexpr std::uint64_t genuine = 0x636f756e74696e67;
  std::uint64_t mark = genuine;
  std::uint64_t calls = 0;
  bool or_equal = false; // answers true for equal keys too: not a strict ordering
};

// Orders items by key, counting the call in aux. An aux that is not a counting means the
// operation lost the caller's pointer on the way: no answer would be right, and there is nowhere
// to record it, so the test ends there.
inline bool by_key(const list_elem *a, const list_elem *b, void *aux) {
  auto *count = static_cast<counting *>(aux);
  if (count == nullptr || count->mark != counting::genuine) {
    std::fputs("by_key was handed an aux that is not the counting its caller gave\n", stderr);
    std::abort();
  }
  ++count->calls;
  return count->or_equal ? item_of(a).key <= item_of(b).key : item_of(a).key < item_of(b).key;
}

// Records written as key and tag, "1a 2 3b"; they live as long as the shelf, and outlive its
// lists, which go first.
template <auto Member>
class basic_shelf {
public:
  using record = sentlist::record_t<Member>;
  using list_type = sentlist::list_of<Member>;

  list_type &make(const std::string &written) {
    list_type &made = lists_.emplace_back();
    for (std::size_t at = 0; at < written.size();) {
      std::size_t end = written.find(' ', at);
      end = end == std::string::npos ? written.size() : end;
      made.push_back(add(written.substr(at, end - at)));
      at = end + 1;
    }
    return made;
  }

  record &add(const std::string &word) {
    record &made = records_.emplace_back();
    made.key = word[0] - '0';
    made.tag = word.size() > 1 ? word[1] : ' ';
    return made;
  }

  const std::deque<record> &records() const {
    return records_;
  }

private:
  std::deque<record> records_;
  std::deque<list_type> lists_;
};

using shelf = basic_shelf<&item::elem>;

// The shelf's items as the C interface's tests take them: lists and links.
class item_pool {
public:
  list *make(const std::string &written) {
    return &items_.make(written).c_list();
  }

  list_elem *add(const std::string &word) {
    return &items_.add(word).elem;
  }

private:
  shelf items_;
};

// Any record with a key and a tag; a pointer is not one.
template <typename Record>
auto written(const Record &record) -> decltype(record.key, record.tag, std::string()) {
  std::string word(1, static_cast<char>('0' + record.key));
  if (record.tag != ' ') {
    word.push_back(record.tag);
  }
  return word;
}

inline std::string written(const list_elem *elem) {
  return written(item_of(elem));
}

// The records of a range as written, in its order.
template <typename Range>
std::string contents(const Range &range) {
  std::string words;
  for (const auto &record : range) {
    if (!words.empty()) {
      words.push_back(' ');
    }
    words.append(written(record));
  }
  return words;
}

// The items of l as written, as far as its links hold; a broken link is written where it was
// found, "1 2 <the tail's prev is not the last element>", so that no list with one equals an
// expected text.
inline std::string contents(list *l) {
  walked_links walked = walk_links(*l);
  std::string words = contents(walked.elements);
  if (!walked.broken.empty()) {
    words += (words.empty() ? "<" : " <") + walked.broken + ">";
  }
  return words;
}

#endif
