// The list library as a C++ programmer uses it: records of your own in a list_of, walked with
// range-for and <algorithm>, changed through iterators, ordered by a lambda that captures.
#include "list/sentlist.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

struct book {
  const char *title;
  int year;
  sentlist::link shelf; // the link that puts a book on a shelf; a copied book is on none
};

using shelf = sentlist::list_of<&book::shelf>;

void print(const char *what, const shelf &books) {
  std::printf("%s:", what);
  for (const book &b : books) {
    std::printf(" %s (%d)", b.title, b.year);
  }
  std::printf("\n");
}

} // namespace

int main() {
  book books[] = {{"Emma", 1815, {}},    {"Dune", 1965, {}},        {"Ulysses", 1922, {}},
                  {"Beloved", 1987, {}}, {"Middlemarch", 1871, {}}, {"Dracula", 1897, {}}};
  book persuasion{"Persuasion", 1817, {}};
  book hobbit{"The Hobbit", 1937, {}};
  // The shelves come after the books, so they go first: a book destroyed while on a shelf would
  // end the program with "assertion `!is_linked (elem)' failed.".
  shelf reading;
  for (book &b : books) {
    reading.push_back(b);
  }
  print("on the shelf", reading);

  // Walking backwards, and the standard algorithms.
  std::printf("last to first:");
  for (auto at = reading.rbegin(); at != reading.rend(); ++at) {
    std::printf(" %s", at->title);
  }
  std::printf("\n");
  int century = 1900;
  auto older = std::count_if(reading.begin(), reading.end(),
                             [century](const book &b) { return b.year < century; });
  std::printf("%ld of %ld are from before %d\n", static_cast<long>(older),
              static_cast<long>(std::distance(reading.begin(), reading.end())), century);

  // A capturing lambda orders the shelf; the sort is stable and only relinks.
  bool by_title = false;
  auto order = [&by_title](const book &a, const book &b) {
    return by_title ? std::strcmp(a.title, b.title) < 0 : a.year < b.year;
  };
  reading.sort(order);
  print("by year", reading);

  // Removing while walking: erase hands back the next position. Moved to a second shelf.
  shelf lent;
  for (auto at = reading.begin(); at != reading.end();) {
    book &b = *at;
    if (b.year > century) {
      at = reading.erase(at);
      lent.push_back(b);
    } else {
      ++at;
    }
  }
  print("kept", reading);
  print("lent", lent);

  // Inserting at a position found with <algorithm>, and at its place in order.
  auto after_1850 =
      std::find_if(reading.begin(), reading.end(), [](const book &b) { return b.year > 1850; });
  reading.insert(after_1850, persuasion);
  lent.insert_ordered(hobbit, order);
  print("kept", reading);
  print("lent", lent);

  by_title = true;
  const book *first = reading.min(order);
  std::printf("first by title: %s; oldest lent: %s\n", first->title, lent.front().title);
  return std::is_sorted(lent.begin(), lent.end(),
                        [](const book &a, const book &b) { return a.year < b.year; })
             ? 0
             : 1;
}
