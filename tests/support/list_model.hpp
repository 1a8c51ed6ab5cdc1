// Drives several lists with every operation of the library next to a model over vectors of record
// ids, checking after each step that they agree. Used by the randomized test (choices from a
// seeded generator) and by the fuzz target (choices decoded from the fuzzer's bytes).
#ifndef TESTS_LIST_MODEL_HPP
#define TESTS_LIST_MODEL_HPP

#include "list/sentlist.hpp"
#include "support/list_links.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Each step draws a list and an operation, runs the operation on the real list through the C
// interface, repeats it on a vector of record ids and then compares all lists with all vectors.
// Functions that look up an element do so through the vector, so whether a lookup comes before or
// after the vector's update decides which element it names. A record is in at most one list at a
// time, and records in none are found by searching the vectors. An empty string means agreement
// throughout; a first difference comes back as text.
class list_model {
public:
  static constexpr std::size_t record_count = 48;
  static constexpr std::size_t list_count = 3;
  // The bound for the switch in apply: cases 0 to 15 and the default, which takes 16. A new case
  // needs a higher bound, or it is never drawn and the default keeps its number.
  static constexpr unsigned operation_count = 17;

  list_model() {
    for (std::size_t id = 0; id < record_count; ++id) {
      records_[id].id = static_cast<int>(id);
      records_[id].key = static_cast<int>(id % 7); // plenty of equal keys
      records_[id].elem = {nullptr, nullptr};
    }
    for (list &l : lists_) {
      list_init(&l);
    }
  }

  // Performs one operation, each choice made by choose (bound) in [0, bound), and checks every
  // list against the model. Returns what diverged, or an empty string. Operations whose
  // preconditions would fail are not issued.
  template <typename Choose>
  std::string step(Choose &&choose) {
    // A wrong return value is reported at once and the comparison of the lists is then skipped, so
    // the message names the operation itself.
    std::string diverged = apply(choose);
    return diverged.empty() ? check() : diverged;
  }

  // Counts steps, including those that changed nothing because the list was empty or no record was
  // free.
  std::uint64_t operations_applied() const {
    return applied_;
  }

private:
  struct record {
    // Equal to the record's index in records_, so an id from the model leads straight to its
    // element.
    int id;
    int key;
    list_elem elem;
  };

  // Only for elements inside a record: a list's head or tail must not be passed.
  static const record &record_of(const list_elem *elem) {
    return *sentlist::record_of<&record::elem>(elem);
  }

  // A strict order by key. It writes through aux on every call, so each caller must pass the
  // address of a 64-bit counter, even where the count goes unused.
  static bool by_key(const list_elem *a, const list_elem *b, void *aux) {
    ++*static_cast<std::uint64_t *>(aux);
    return record_of(a).key < record_of(b).key;
  }

  // The element at position at of list which (its tail at the end).
  list_elem *at(std::size_t which, std::size_t position) {
    // The position is looked up in the model, not by walking the list, and must not exceed the
    // model's size.
    std::vector<int> &ids = model_[which];
    return position == ids.size() ? list_end(&lists_[which])
                                  : &records_[static_cast<std::size_t>(ids[position])].elem;
  }

  int key_of(int id) const {
    return records_[static_cast<std::size_t>(id)].key;
  }

  // A record in no list, or -1.
  template <typename Choose>
  int free_record(Choose &choose) {
    // Collected in ascending id order, so the same model and the same choice give the same record.
    // With nothing free, choose is not called, since its range would be empty.
    std::vector<int> free;
    for (std::size_t id = 0; id < record_count; ++id) {
      bool listed = false;
      for (const std::vector<int> &ids : model_) {
        listed = listed || std::find(ids.begin(), ids.end(), static_cast<int>(id)) != ids.end();
      }
      if (!listed) {
        free.push_back(static_cast<int>(id));
      }
    }
    return free.empty() ? -1 : free[choose(static_cast<unsigned>(free.size()))];
  }

  static std::string expect(bool holds, const std::string &what) {
    return holds ? std::string() : what;
  }

  // The operation that step performs, each as a function of the list it works on, its model and
  // the choices it makes; the numbers are the chooser's, so that a recorded input replays the
  // same operations.
  template <typename Choose>
  std::string apply(Choose &choose) {
    ++applied_;
    // The list is drawn before the operation, in a statement of its own, which fixes the order in
    // which choices are consumed. Swapping the two would give a recorded input another meaning.
    const std::size_t which = choose(list_count);
    switch (choose(operation_count)) {
    // Several numbers for one operation make it more frequent: with even choices, insertion gets 3
    // steps in 17.
    case 0:
    case 1:
    case 2:
      return insert_anywhere(choose, which);
    case 3:
    case 4:
      return splice_a_run(choose, which);
    case 5:
      return remove_one(choose, which);
    case 6:
      return pop_either_end(choose, which);
    case 7:
      return reverse(which);
    case 8:
      return sort(choose, which);
    case 9:
      return insert_ordered(choose, which);
    case 10:
      return unique(choose, which);
    case 11:
    case 12:
      return least_or_greatest(choose, which);
    case 13:
      return size_and_emptiness(which);
    case 14:
      return front_and_back(which);
    case 15:
      return walk_backwards(which);
    default:
      return forget_the_elements(choose, which);
    }
  }

  unsigned size_of(std::size_t which) const {
    return static_cast<unsigned>(model_[which].size());
  }

  // Insert anywhere, push at the front, push at the back.
  template <typename Choose>
  std::string insert_anywhere(Choose &choose, std::size_t which) {
    list *l = &lists_[which];
    std::vector<int> &ids = model_[which];
    const unsigned size = size_of(which);
    const int id = free_record(choose);
    if (id < 0) {
      return {};
    }
    list_elem *elem = &records_[static_cast<std::size_t>(id)].elem;
    const std::size_t position = choose(size + 1);
    // The second choice is drawn only at an end of the list. On an empty list both ends apply, so
    // all three ways of inserting can be reached there.
    if (position == 0 && choose(2) == 0) {
      list_push_front(l, elem);
    } else if (position == size && choose(2) == 0) {
      list_push_back(l, elem);
    } else {
      list_insert(at(which, position), elem);
    }
    ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(position), id);
    return {};
  }

  // Splice a run, possibly empty, within a list or to another.
  template <typename Choose>
  std::string splice_a_run(Choose &choose, std::size_t which) {
    std::vector<int> &ids = model_[which];
    const unsigned size = size_of(which);
    const std::size_t first = choose(size + 1);
    // Keeps first <= last <= size: with size 5 and first 3, the choice is among 0 to 2 and last
    // falls in 3 to 5.
    const std::size_t last = first + choose(size - static_cast<unsigned>(first) + 1);
    const std::size_t target = choose(list_count);
    std::vector<int> &to = model_[target];
    std::size_t before = choose(static_cast<unsigned>(to.size()) + 1);
    if (target == which && before >= first && before < last) {
      before = last; // never inside the run
    }
    // Must come before the model changes, since all three positions are looked up in it.
    list_splice(at(target, before), at(which, first), at(which, last));
    // Copied out before the erase, as both vectors are the same one when the target is the list
    // itself.
    std::vector<int> run(ids.begin() + static_cast<std::ptrdiff_t>(first),
                         ids.begin() + static_cast<std::ptrdiff_t>(last));
    // The erase shifts later positions down. Moving 1 to 3 of a b c d e before e starts with
    // before at 4; it becomes 2 in a d e, and the insertion gives a d b c e.
    if (target == which && before >= last) {
      before -= run.size();
    }
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(first),
              ids.begin() + static_cast<std::ptrdiff_t>(last));
    to.insert(to.begin() + static_cast<std::ptrdiff_t>(before), run.begin(), run.end());
    return {};
  }

  template <typename Choose>
  std::string remove_one(Choose &choose, std::size_t which) {
    std::vector<int> &ids = model_[which];
    const unsigned size = size_of(which);
    if (size == 0) {
      return {};
    }
    const std::size_t position = choose(size);
    list_elem *next = list_remove(at(which, position));
    ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(position));
    // With the id erased, the same position names the successor, or the tail if the last element
    // was removed.
    return expect(next == at(which, position), "list_remove returned the wrong successor");
  }

  template <typename Choose>
  std::string pop_either_end(Choose &choose, std::size_t which) {
    list *l = &lists_[which];
    std::vector<int> &ids = model_[which];
    const unsigned size = size_of(which);
    if (size == 0) {
      return {};
    }
    const bool front = choose(2) == 0;
    // Looked up before the pop, while the model still has the element.
    list_elem *expected = at(which, front ? 0 : size - 1);
    list_elem *popped = front ? list_pop_front(l) : list_pop_back(l);
    ids.erase(front ? ids.begin() : ids.end() - 1);
    return expect(popped == expected, "a pop returned the wrong element");
  }

  std::string reverse(std::size_t which) {
    list_reverse(&lists_[which]);
    std::reverse(model_[which].begin(), model_[which].end());
    return {};
  }

  // Either sort: both are stable.
  template <typename Choose>
  std::string sort(Choose &choose, std::size_t which) {
    std::uint64_t calls = 0;
    (choose(2) == 0 ? list_sort : list_sort_fast)(&lists_[which], by_key, &calls);
    // Stability leaves just one right order of ids, so check can compare ids and notice equal keys
    // that changed places.
    std::stable_sort(model_[which].begin(), model_[which].end(),
                     [this](int a, int b) { return key_of(a) < key_of(b); });
    return {};
  }

  // Ordered insertion, into whatever order the list has.
  template <typename Choose>
  std::string insert_ordered(Choose &choose, std::size_t which) {
    std::vector<int> &ids = model_[which];
    std::uint64_t calls = 0;
    const int id = free_record(choose);
    if (id < 0) {
      return {};
    }
    list_insert_ordered(&lists_[which], &records_[static_cast<std::size_t>(id)].elem, by_key,
                        &calls);
    // The place is before the first greater key, hence after equal keys ahead of it. In an
    // unsorted list with keys 1 3 2, a new 2 goes before the 3.
    auto place =
        std::find_if(ids.begin(), ids.end(), [&](int other) { return key_of(id) < key_of(other); });
    ids.insert(place, id);
    return {};
  }

  // Unique, the duplicates to another list or nowhere.
  template <typename Choose>
  std::string unique(Choose &choose, std::size_t which) {
    std::vector<int> &ids = model_[which];
    std::uint64_t calls = 0;
    const std::size_t target = choose(list_count);
    // Drawing the list itself stands for no destination: the duplicates then leave every vector,
    // and free_record can hand them out again.
    list *duplicates = target == which ? nullptr : &lists_[target];
    list_unique(&lists_[which], duplicates, by_key, &calls);
    std::vector<int> kept;
    for (int id : ids) {
      // Compares with the last kept id only, so equal keys count as duplicates just when adjacent:
      // 1 1 2 1 keeps 1 2 1.
      if (!kept.empty() && key_of(kept.back()) == key_of(id)) {
        if (duplicates != nullptr) {
          model_[target].push_back(id);
        }
      } else {
        kept.push_back(id);
      }
    }
    ids = kept;
    return {};
  }

  template <typename Choose>
  std::string least_or_greatest(Choose &choose, std::size_t which) {
    list *l = &lists_[which];
    std::vector<int> &ids = model_[which];
    const unsigned size = size_of(which);
    std::uint64_t calls = 0;
    const bool greatest = choose(2) == 0;
    list_elem *found = greatest ? list_max(l, by_key, &calls) : list_min(l, by_key, &calls);
    auto by = [this](int a, int b) { return key_of(a) < key_of(b); };
    // Both algorithms give the first of several equal elements, and so must the list's. On an
    // empty list the offset is 0, which at turns into the tail.
    const auto expected = greatest ? std::max_element(ids.begin(), ids.end(), by) - ids.begin()
                                   : std::min_element(ids.begin(), ids.end(), by) - ids.begin();
    return expect(found == at(which, static_cast<std::size_t>(expected)) &&
                      calls == (size == 0 ? 0 : size - 1),
                  "list_max or list_min");
  }

  std::string size_and_emptiness(std::size_t which) {
    list *l = &lists_[which];
    const unsigned size = size_of(which);
    return expect(list_size(l) == size && list_empty(l) == (size == 0), "size or emptiness");
  }

  std::string front_and_back(std::size_t which) {
    list *l = &lists_[which];
    const unsigned size = size_of(which);
    if (size == 0) {
      return {};
    }
    return expect(list_front(l) == at(which, 0) && list_back(l) == at(which, size - 1),
                  "list_front or list_back");
  }

  // Walk backwards with the checked steps.
  std::string walk_backwards(std::size_t which) {
    list *l = &lists_[which];
    const std::vector<int> &ids = model_[which];
    std::vector<int> backward;
    for (list_elem *e = list_rbegin(l); e != list_rend(l); e = list_prev(e)) {
      backward.push_back(record_of(e).id);
    }
    // The four-iterator form also fails when the lengths differ.
    return expect(std::equal(backward.rbegin(), backward.rend(), ids.begin(), ids.end()),
                  "backward iteration");
  }

  // Forget a list's elements, now and then.
  template <typename Choose>
  std::string forget_the_elements(Choose &choose, std::size_t which) {
    // One choice in eight goes through, so that lists have time to grow between clearings.
    if (choose(8) != 0) {
      return {};
    }
    // The elements are not unlinked one by one; clearing the vector is what makes their records
    // free again.
    list_init(&lists_[which]);
    model_[which].clear();
    return {};
  }

  // Every list against the model: its links, then its contents.
  std::string check() {
    // Covers all lists, since a splice or unique may change two and a stray write could reach a
    // third.
    for (std::size_t which = 0; which < list_count; ++which) {
      // No list can hold more than all the records, so a longer walk means a cycle.
      walked_links walked = walk_links(lists_[which], record_count);
      if (!walked.broken.empty()) {
        return "list " + std::to_string(which) + ": " + walked.broken;
      }
      std::vector<int> ids;
      for (const list_elem *e : walked.elements) {
        ids.push_back(record_of(e).id);
      }
      if (ids != model_[which]) {
        return "list " + std::to_string(which) + " differs from the model";
      }
    }
    return {};
  }

  // The lists link into these arrays, so the object must stay in place while it is in use.
  std::array<record, record_count> records_{};
  std::array<list, list_count> lists_{};
  // The ids of each list in order; no id may appear twice, within a vector or across them.
  std::array<std::vector<int>, list_count> model_;
  std::uint64_t applied_ = 0;
};

#endif
