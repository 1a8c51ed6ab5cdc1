// The natural merge sort behind list_sort_fast and the C++ layer's sort. Not part of the
// interface: the library and the C++ layer include it, and what a caller may rely on is
// list_sort_fast's entry in list/list.hpp.
//
// How it sorts. The list's natural runs are taken as they come, by one scan: a non-descending
// run as it is, a strictly descending one reversed (only strictly, so that equal elements keep
// their order). A run shorter than min_run is made min_run long by binary insertion of the
// elements after it. A longer descending run that stops at an element equal to its last takes
// that element along, right after its equal, so that descending input with equal neighbours
// gives runs that lie wholly below one another. The runs go on a stack and are merged as
// adaptive ShiversSort merges them, which keeps the merges balanced: the stack never holds more
// than one run per bit of a size_t. Each merge works from both ends at once, the least elements
// from the front and the greatest from the back, so that two chains of loads are in flight
// rather than one; on a tie the earlier run's element goes first. Two runs of which one lies
// wholly before the other, as their ends tell in two calls of less, are joined without a merge.
// The last merge puts the list back between its sentinels and checks each element against the
// one before it while both are at hand.
#ifndef SENTLIST_LIST_NATURAL_MERGE_SORT_HPP
#define SENTLIST_LIST_NATURAL_MERGE_SORT_HPP

#if !defined(__cplusplus)
#error "list/natural_merge_sort.hpp is C++: C programs call list_sort_fast"
#endif

#include "list.hpp"

#include <cstddef>
#include <type_traits>

namespace sentlist::detail {

// The sort, for the library (less called through its pointer) and the C++ layer (less inlined):
// less (a, b) answers whether element a orders strictly before element b.
//
// While it runs, the list is in pieces: the runs on the stack, each linked both ways within
// itself, its last next null, the short run being extended, in an array, and the elements not
// yet scanned, from unscanned_ on, with their own links still. Should
// less throw, and Relinks is true, the destructor chains every piece back into the list, so that
// each element is in it exactly once. The library's instance has nothing to undo, and so no
// unwinding code: a C program links it without the C++ runtime.
template <typename Less, bool Relinks>
class natural_merge_sort {
public:
  natural_merge_sort(::list *list, Less &less) noexcept
      : list_(list), less_(less), unscanned_(list->head.next) {}
  natural_merge_sort(const natural_merge_sort &) = delete;
  natural_merge_sort &operator=(const natural_merge_sort &) = delete;

  ~natural_merge_sort() {
    if constexpr (Relinks) {
      if (!finished_) {
        relink_the_pieces();
      }
    }
  }

  void sort() {
    list_elem *const end = &list_->tail;
    if (unscanned_ == end || unscanned_->next == end) {
      finished_ = true;
      return;
    }
    scanned found = scan(unscanned_);
    if (found.end == end) {
      // One run: its scan was the check.
      if (found.descending) {
        reverse_the_list();
      }
      finished_ = true;
      return;
    }
    for (;;) {
      push(take(found));
      if (unscanned_ == end) {
        break;
      }
      found = scan(unscanned_);
    }
    if (height_ == 1) {
      link_back_and_check();
    } else {
      while (height_ > 2) {
        merge_at<false>(height_ - 2);
      }
      merge_at<true>(0);
    }
    finished_ = true;
  }

private:
  struct run {
    list_elem *first;
    list_elem *last; // its next is null
    std::size_t length;
  };

  struct scanned {
    list_elem *last;
    list_elem *end; // the element after the run
    std::size_t length;
    bool descending;
  };

  static constexpr std::size_t min_run = 16;

  // The run stack's bound. Write R0 ... Rh-1 for the stack, bottom to top, and l (R) for
  // floor (log2 (length of R)). Claim: after the merges that follow each push, l strictly
  // decreases from R0 to Rh-2 (all but the top). It holds for one run. A push onto a stack
  // for which it holds keeps it for every pair but the new one, (Rh-2, Rh-1); a merge of the
  // third and second from the top replaces them by one run, and again only the pair of that run
  // and the one below it is new; and the loop stops only when the third from the top has a
  // greater l than the second (and the top), which is that pair. So when a run is pushed onto
  // h runs, R0 ... Rh-2 hold at least 2^(h-2) + ... + 2 + 1 = 2^(h-1) - 1 elements, Rh-1 and
  // the new run one each at least, and n > 2^(h-1): the stack, h + 1 high, stays below
  // log2 (n) + 2. An element takes two pointers, at least 8 bytes, so n < 2^(bits - 3) for the
  // bits of a size_t, and h + 1 < bits - 1: one entry per bit never overflows.
  static constexpr std::size_t max_runs = sizeof(std::size_t) * 8;

  // Whether floor (log2 (a)) <= floor (log2 (b)), for a and b above zero: a has no bit above
  // b's highest.
  static bool no_longer(std::size_t a, std::size_t b) noexcept {
    return (a & ~b) <= b;
  }

  // The run from first on: non-descending, or strictly descending (read, not yet reversed).
  // Changes nothing.
  scanned scan(list_elem *first) {
    list_elem *const end = &list_->tail;
    list_elem *before = first;
    list_elem *at = first->next;
    std::size_t length = 1;
    if (at == end) {
      return {before, at, length, false};
    }
    if (less_(at, before)) {
      do {
        before = at;
        at = at->next;
        ++length;
      } while (at != end && less_(at, before));
      return {before, at, length, true};
    }
    do {
      before = at;
      at = at->next;
      ++length;
    } while (at != end && !less_(at, before));
    return {before, at, length, false};
  }

  // Takes the scanned run out of the unscanned elements as a run in order, extended to min_run
  // elements when it is shorter and more follow.
  run take(const scanned &found) {
    list_elem *first = unscanned_;
    if (found.length >= min_run || found.end == &list_->tail) {
      if (!found.descending) {
        unscanned_ = found.end;
        found.last->next = nullptr;
        return {first, found.last, found.length};
      }
      // A descending run that stopped at an equal element takes that element too, right after
      // its equal, the reversed run's first: the next descending run then lies wholly below this
      // one and joins it without a merge. Asked before anything moves, should less throw.
      const bool tie = found.end != &list_->tail && !less_(found.last, found.end);
      unscanned_ = found.end;
      list_elem *reversed = nullptr;
      for (list_elem *at = first; at != found.end;) {
        list_elem *next = at->next;
        at->next = reversed;
        at->prev = next;
        reversed = at;
        at = next;
      }
      if (!tie) {
        return {found.last, first, found.length};
      }
      list_elem *equal = found.end;
      unscanned_ = equal->next;
      // Its prev is found.last already: they were neighbours in the list.
      equal->next = found.last->next;
      equal->next->prev = equal;
      found.last->next = equal;
      return {found.last, first, found.length + 1};
    }
    list_elem *at = first;
    for (std::size_t i = 0; i < found.length; ++i, at = at->next) {
      extending_[found.descending ? found.length - 1 - i : i] = at;
    }
    extending_count_ = found.length;
    unscanned_ = found.end;
    extend();
    for (std::size_t i = 1; i < extending_count_; ++i) {
      extending_[i - 1]->next = extending_[i];
      extending_[i]->prev = extending_[i - 1];
    }
    list_elem *last = extending_[extending_count_ - 1];
    last->next = nullptr;
    run extended{extending_[0], last, extending_count_};
    extending_count_ = 0;
    return extended;
  }

  // Binary insertion of the unscanned elements into the short run until it is min_run long: each
  // goes after every element it is not less than, so equal elements keep their order.
  void extend() {
    list_elem *const end = &list_->tail;
    while (extending_count_ < min_run && unscanned_ != end) {
      list_elem *inserted = unscanned_;
      std::size_t low = 0;
      std::size_t high = extending_count_;
      while (low < high) {
        std::size_t middle = low + (high - low) / 2;
        if (less_(inserted, extending_[middle])) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      unscanned_ = inserted->next;
      for (std::size_t i = extending_count_; i > low; --i) {
        extending_[i] = extending_[i - 1];
      }
      extending_[low] = inserted;
      ++extending_count_;
    }
  }

  // Pushes a run and merges as adaptive ShiversSort does: the second and third from the top
  // while the third is no longer (in floor (log2 (length))) than the longer of the top two.
  void push(const run &taken) {
    runs_[height_++] = taken;
    while (height_ >= 3 && no_longer(runs_[height_ - 3].length,
                                     runs_[height_ - 2].length | runs_[height_ - 1].length)) {
      merge_at<false>(height_ - 3);
    }
  }

  // A merge of two runs from both ends at once: the front takes the lesser of the runs' first
  // untaken elements, the back the greater of their last, so that two chains of loads are in
  // flight rather than one. Each run's untaken elements lie from its front cursor to its back
  // cursor, linked both ways, and are counted: a run is used up when its count is zero, whatever
  // less answers, so no element is taken twice. Should less throw, the destructor chains the
  // pieces (front, the untaken of a and of b, back) into one run at runs_[at].
  struct two_way_merge {
    natural_merge_sort &sort;
    std::size_t at;
    list_elem *a_first, *a_last, *b_first, *b_last;
    std::size_t a_left, b_left;
    list_elem *front_first = nullptr, *front_last = nullptr; // what the front took, in order
    list_elem *back_first = nullptr, *back_last = nullptr;   // what the back took, in order
    bool done = false;

    ~two_way_merge() {
      if (Relinks && !done) {
        list_elem *first = nullptr;
        list_elem *last = nullptr;
        auto append = [&first, &last](list_elem *piece_first, list_elem *piece_last) {
          if (first == nullptr) {
            first = piece_first;
          } else {
            last->next = piece_first;
          }
          last = piece_last;
        };
        if (front_first != nullptr) {
          append(front_first, front_last);
        }
        if (a_left != 0) {
          append(a_first, a_last);
        }
        if (b_left != 0) {
          append(b_first, b_last);
        }
        if (back_first != nullptr) {
          append(back_first, back_last);
        }
        last->next = nullptr;
        sort.runs_[at] = {first, last, sort.runs_[at].length + sort.runs_[at + 1].length};
        sort.remove_run(at + 1);
      }
    }
  };

  // Merges runs_[at] and the run above it, stably: on a tie the left run's element goes first
  // (the back, taking the greater, takes the right run's). The last merge, of the only two runs
  // left, is Final: it puts the merged run back between the sentinels and checks each element
  // against its neighbour while both are at hand, and walks only what is left of one run
  // between the front and the back.
  template <bool Final>
  void merge_at(std::size_t at) {
    run &a = runs_[at];
    const run &b = runs_[at + 1];
    if (concatenate_in_order(a, b)) {
      remove_run(at + 1);
      if constexpr (Final) {
        link_back_and_check();
      }
      return;
    }
    two_way_merge m{*this, at, a.first, a.last, b.first, b.last, a.length, b.length};
    bool sorted = true;
    // The element taken is chosen without a branch: on random keys the choice is a coin toss
    // that no branch predictor guesses. less is asked before anything moves, should it throw.
    for (;;) {
      {
        const bool from_b = less_(m.b_first, m.a_first);
        list_elem *taken = from_b ? m.b_first : m.a_first;
        if constexpr (Final) {
          if (m.front_last != nullptr) {
            sorted = !less_(taken, m.front_last) && sorted;
          }
        }
        list_elem *after = taken->next;
        m.b_first = from_b ? after : m.b_first;
        m.a_first = from_b ? m.a_first : after;
        m.b_left -= from_b ? 1 : 0;
        m.a_left -= from_b ? 0 : 1;
        taken->prev = m.front_last;
        if (m.front_last != nullptr) {
          m.front_last->next = taken;
        } else {
          m.front_first = taken;
        }
        m.front_last = taken;
      }
      if (m.a_left == 0 || m.b_left == 0) {
        break;
      }
      {
        const bool from_a = less_(m.b_last, m.a_last);
        list_elem *taken = from_a ? m.a_last : m.b_last;
        if constexpr (Final) {
          if (m.back_first != nullptr) {
            sorted = !less_(m.back_first, taken) && sorted;
          }
        }
        list_elem *before = taken->prev;
        m.a_last = from_a ? before : m.a_last;
        m.b_last = from_a ? m.b_last : before;
        m.a_left -= from_a ? 1 : 0;
        m.b_left -= from_a ? 0 : 1;
        taken->next = m.back_first;
        if (m.back_first != nullptr) {
          m.back_first->prev = taken;
        } else {
          m.back_last = taken;
        }
        m.back_first = taken;
      }
      if (m.a_left == 0 || m.b_left == 0) {
        break;
      }
    }
    // A step that uses a run up leaves at least one element of the other, as both had one before
    // it: the middle, the untaken rest of that run, linked both ways as it was.
    list_elem *middle_first = m.a_left != 0 ? m.a_first : m.b_first;
    list_elem *middle_last = m.a_left != 0 ? m.a_last : m.b_last;
    m.front_last->next = middle_first;
    middle_first->prev = m.front_last;
    list_elem *last = middle_last;
    if (m.back_first != nullptr) {
      middle_last->next = m.back_first;
      m.back_first->prev = middle_last;
      last = m.back_last;
    }
    last->next = nullptr;
    a = {m.front_first, last, a.length + b.length};
    remove_run(at + 1);
    m.done = true;
    if constexpr (Final) {
      // The pairs that neither end saw: from the front's last through the middle to the back's
      // first.
      list_elem *before = m.front_last;
      for (list_elem *at_middle = middle_first;; at_middle = at_middle->next) {
        sorted = !less_(at_middle, before) && sorted;
        before = at_middle;
        if (at_middle == middle_last) {
          break;
        }
      }
      if (m.back_first != nullptr) {
        sorted = !less_(m.back_first, middle_last) && sorted;
      }
      list_->head.next = a.first;
      a.first->prev = &list_->head;
      last->next = &list_->tail;
      list_->tail.prev = last;
      SENTLIST_ASSERT(sorted, "is_sorted (list_begin (list), list_end (list), less, aux)");
    }
  }

  // Two runs of which one lies wholly before the other, as descending runs with equal
  // neighbours and nearly sorted input give, join as one chain at a for two calls of less, not
  // a merge's one per element. b goes first only when strictly less than all of a, so that
  // equal elements keep their order.
  bool concatenate_in_order(run &a, const run &b) {
    if (!less_(b.first, a.last)) {
      a.last->next = b.first;
      b.first->prev = a.last;
      a = {a.first, b.last, a.length + b.length};
      return true;
    }
    if (less_(b.last, a.first)) {
      b.last->next = a.first;
      a.first->prev = b.last;
      a = {b.first, a.last, a.length + b.length};
      return true;
    }
    return false;
  }

  void remove_run(std::size_t at) noexcept {
    for (std::size_t i = at + 1; i < height_; ++i) {
      runs_[i - 1] = runs_[i];
    }
    --height_;
  }

  // The list as the one chain at runs_[0] (one extended run, or runs that joined in order), whose
  // prev links are set already: back between the sentinels, checked on the way.
  void link_back_and_check() {
    list_elem *before = runs_[0].first;
    list_->head.next = before;
    before->prev = &list_->head;
    bool sorted = true;
    for (list_elem *at = before->next; at != nullptr; at = at->next) {
      sorted = !less_(at, before) && sorted;
      before = at;
    }
    before->next = &list_->tail;
    list_->tail.prev = before;
    SENTLIST_ASSERT(sorted, "is_sorted (list_begin (list), list_end (list), less, aux)");
  }

  // A list that is one strictly descending run, reversed as list_reverse reverses it.
  void reverse_the_list() noexcept {
    for (list_elem *at = list_->head.next; at != &list_->tail; at = at->prev) {
      list_elem *next = at->next;
      at->next = at->prev;
      at->prev = next;
    }
    list_elem *first = list_->tail.prev;
    list_elem *last = list_->head.next;
    list_->head.next = first;
    list_->tail.prev = last;
    first->prev = &list_->head;
    last->next = &list_->tail;
  }

  // After a throw: the runs, the run being extended and the unscanned elements chained back
  // into the list, in that order.
  void relink_the_pieces() noexcept {
    list_elem *before = &list_->head;
    auto append = [&before](list_elem *at) {
      before->next = at;
      at->prev = before;
      before = at;
    };
    for (std::size_t i = 0; i < height_; ++i) {
      for (list_elem *at = runs_[i].first; at != nullptr;) {
        list_elem *next = at->next;
        append(at);
        at = next;
      }
    }
    for (std::size_t i = 0; i < extending_count_; ++i) {
      append(extending_[i]);
    }
    for (list_elem *at = unscanned_; at != &list_->tail;) {
      list_elem *next = at->next;
      append(at);
      at = next;
    }
    before->next = &list_->tail;
    list_->tail.prev = before;
  }

  ::list *list_;
  Less &less_;
  list_elem *unscanned_;
  list_elem *extending_[min_run];
  std::size_t extending_count_ = 0;
  bool finished_ = false;
  run runs_[max_runs];
  std::size_t height_ = 0;
};

// Sorts list as list_sort_fast does, with less (a, b) on two elements; with Relinks, a throw
// from less leaves every element in the list.
template <bool Relinks, typename Less>
void sort_naturally(::list *list, Less &&less) {
  natural_merge_sort<std::remove_reference_t<Less>, Relinks> sort(list, less);
  sort.sort();
}

} // namespace sentlist::detail

#endif
