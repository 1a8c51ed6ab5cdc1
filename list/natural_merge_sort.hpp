/// @file
/// The natural merge sort behind list_sort_fast and the C++ layer's sort. Not part of the
/// interface: the library and the C++ layer include it, and what a caller may rely on is
/// list_sort_fast's entry in list/list.hpp.
///
/// How it sorts. The list's natural runs are taken as they come: a non-descending run as it is,
/// a descending one reversed as it is scanned, which spares a second walk of it. A descending
/// run is strictly descending but for groups of equal elements, each group kept in its order,
/// so that equal elements keep their order and descending input with equal neighbours, at any
/// length and parity, is one run. The first run is scanned from the front and the last from the
/// back at once, two chains of loads in flight rather than one, so that a list that is one run
/// costs half a walk's latency. A run shorter than min_run is made min_run long by binary
/// insertion of the elements after it; when the last one inserted went first, the elements
/// equal to it that follow go along too, so that runs extended from descending input lie
/// wholly below one another. The runs go on a stack and are merged as adaptive ShiversSort
/// merges them, which keeps the merges balanced: the stack never holds more than one run per
/// bit of a size_t. Each merge works from both ends at once, the least elements from the front
/// and the greatest from the back, so that two chains of loads are in flight rather than one;
/// on a tie the earlier run's element goes first. Two runs of which one lies wholly
/// before the other, as their ends tell in two calls of less, are joined without a merge. The
/// last merge puts the list back between its sentinels and checks each element against the one
/// before it while both are at hand.
#ifndef SENTLIST_LIST_NATURAL_MERGE_SORT_HPP
#define SENTLIST_LIST_NATURAL_MERGE_SORT_HPP

#if !defined(__cplusplus)
#error "list/natural_merge_sort.hpp is C++: C programs call list_sort_fast"
#endif

#include "list.hpp"

#include <cstddef>
#include <type_traits>

namespace sentlist::detail {

/// Runs undo () when it goes out of scope before done is set: on a throw. Used only where Relinks
/// is true, so that the library's instance has no object to destroy and no unwinding code, at
/// any optimisation level: a C program links it without the C++ runtime.
template <typename Undo>
struct undo_unless_done {
  Undo undo;
  bool done = false;

  explicit undo_unless_done(Undo to_undo) noexcept : undo(to_undo) {}
  undo_unless_done(const undo_unless_done &) = delete;
  undo_unless_done &operator=(const undo_unless_done &) = delete;
  ~undo_unless_done() {
    if (!done) {
      undo();
    }
  }
};

/// The sort, for the library (less called through its pointer) and the C++ layer (less inlined):
/// less (a, b) answers whether element a orders strictly before element b.
///
/// While it runs, the list is in pieces: the runs on the stack, each linked both ways within
/// itself, its last next null; the run being scanned from the front and the one scanned from
/// the back, each from its first to its last by next links; the short run being extended, in an
/// array; and the elements not yet scanned, from unscanned_ up to scan_end_, with their own
/// links still. less is asked before anything it decides moves. Should it throw, and Relinks is
/// true, relink_the_pieces chains every piece back into the list, so that each element is in it
/// exactly once; the library's instance (Relinks false) undoes nothing.
template <typename Less, bool Relinks>
class natural_merge_sort {
public:
  natural_merge_sort(::list *list, Less &less) noexcept
      : list_(list), less_(less), unscanned_(list->head.next), scan_end_(&list->tail) {}
  natural_merge_sort(const natural_merge_sort &) = delete;
  natural_merge_sort &operator=(const natural_merge_sort &) = delete;

  void sort() {
    if (unscanned_ == scan_end_ || unscanned_->next == scan_end_) {
      return;
    }
    if (scan_both_ends()) {
      return;
    }
    take_the_front();
    while (unscanned_ != scan_end_) {
      scan_from_the_front();
      take_the_front();
    }
    const run last{back_.first, back_.last, back_.length};
    back_ = {};
    push(last);
    if (height_ == 1) {
      link_back_and_check();
      return;
    }
    while (height_ > 2) {
      merge_at<false>(height_ - 2);
    }
    merge_at<true>(0);
  }

  /// After a throw: the runs, the run being scanned from the front, the run being extended, the
  /// unscanned elements and the run scanned from the back chained back into the list, in that
  /// order.
  void relink_the_pieces() noexcept {
    list_elem *before = &list_->head;
    auto append = [&before](list_elem *at) {
      before->next = at;
      at->prev = before;
      before = at;
    };
    // Each piece from first to last by next links, whatever its last's next.
    auto append_piece = [&append](piece p) {
      if (p.first == nullptr) {
        return;
      }
      for (list_elem *at = p.first;;) {
        list_elem *next = at->next;
        append(at);
        if (at == p.last) {
          break;
        }
        at = next;
      }
    };
    for (std::size_t i = 0; i < height_; ++i) {
      append_piece({runs_[i].first, runs_[i].last});
    }
    append_piece({front_.first, front_.last});
    for (std::size_t i = 0; i < extending_count_; ++i) {
      append(extending_[i]);
    }
    for (list_elem *at = unscanned_; at != scan_end_;) {
      list_elem *next = at->next;
      append(at);
      at = next;
    }
    append_piece({back_.first, back_.last});
    before->next = &list_->tail;
    list_->tail.prev = before;
  }

private:
  struct run {
    list_elem *first;
    list_elem *last; // its next is null
    std::size_t length;
  };

  /// Elements chained from first to last by next links; first is null for none.
  struct piece {
    list_elem *first = nullptr;
    list_elem *last = nullptr;
  };

  enum class direction { unknown, non_descending, descending };

  /// A run being scanned: a piece, from first to last by next links, in order (a descending one
  /// reversed as it grows). Its latest is the element scanned last. In a descending run, its
  /// group edge is the last (from the front) or first (from the back) of the latest's equals,
  /// where an equal that follows goes.
  struct scanning {
    list_elem *first = nullptr;
    list_elem *last = nullptr;
    list_elem *latest = nullptr;
    list_elem *group_edge = nullptr;
    std::size_t length = 0;
    direction d = direction::unknown;
  };

  /// How the runs scanned from both ends make one: in the list's order, the back's first, or
  /// the back's first with the seam's equals in their order.
  enum class seam { non_descending, descending, equal };

  static constexpr std::size_t min_run = 16;

  /// The run stack's bound. Write R0 ... Rh-1 for the stack, bottom to top, and l (R) for
  /// floor (log2 (length of R)). Claim: after the merges that follow each push, l strictly
  /// decreases from R0 to Rh-2 (all but the top). It holds for one run. A push onto a stack
  /// for which it holds keeps it for every pair but the new one, (Rh-2, Rh-1); a merge of the
  /// third and second from the top replaces them by one run, and again only the pair of that run
  /// and the one below it is new; and the loop stops only when the third from the top has a
  /// greater l than the second (and the top), which is that pair. So when a run is pushed onto
  /// h runs, R0 ... Rh-2 hold at least 2^(h-2) + ... + 2 + 1 = 2^(h-1) - 1 elements, Rh-1 and
  /// the new run one each at least, and n > 2^(h-1): the stack, h + 1 high, stays below
  /// log2 (n) + 2. An element takes two pointers, at least 8 bytes, so n < 2^(bits - 3) for the
  /// bits of a size_t, and h + 1 < bits - 1: one entry per bit never overflows.
  static constexpr std::size_t max_runs = sizeof(std::size_t) * 8;

  /// Whether floor (log2 (a)) <= floor (log2 (b)), for a and b above zero: a has no bit above
  /// b's highest.
  static bool no_longer(std::size_t a, std::size_t b) noexcept {
    return (a & ~b) <= b;
  }

  /// What an element makes of the run scanned before it: continues it, or ends it.
  /// later_is_less is less (element, the run's latest). The second element sets the run's
  /// direction. An element less than the latest of a non-descending run ends it, unless the run
  /// is of equal elements (all_equal, asked only then): it turns descending, its elements the
  /// first group of equals. An element not less than the latest of a descending run continues
  /// it if equal to it (equal, asked only then). So a non-descending run costs one call of less
  /// per element, a descending one with equal neighbours two per equal.
  template <typename Equal, typename AllEqual>
  static bool continues(direction &d, bool later_is_less, Equal equal, AllEqual all_equal) {
    switch (d) {
    case direction::unknown:
      d = later_is_less ? direction::descending : direction::non_descending;
      return true;
    case direction::non_descending:
      if (!later_is_less) {
        return true;
      }
      if (!all_equal()) {
        return false;
      }
      d = direction::descending;
      return true;
    case direction::descending:
      break;
    }
    return later_is_less || equal();
  }

  /// Whether the two runs scanned from both ends, meeting, make one run: one call of less for
  /// the pair between them, a second where they are equal and one run descends, and one for
  /// each non-descending run that must be of equal elements to fit. Equal elements at the seam
  /// of descending runs join too: the front's equals then go before the back's.
  bool one_run_at_the_seam() {
    const bool later_is_less = less_(back_.latest, front_.latest);
    const bool descends = front_.d == direction::descending || back_.d == direction::descending;
    if (!later_is_less && !descends) {
      seam_ = seam::non_descending;
      return true;
    }
    if (!later_is_less && less_(front_.latest, back_.latest)) {
      return false;
    }
    // Descending, at a strict step or at equals: a non-descending run fits as one group of
    // equals, in its order.
    if (front_.d == direction::non_descending && less_(front_.first, front_.last)) {
      return false;
    }
    if (back_.d == direction::non_descending && less_(back_.first, back_.last)) {
      return false;
    }
    seam_ = later_is_less ? seam::descending : seam::equal;
    return true;
  }

  /// The first run from the front (into front_) and the last from the back (into back_), a step
  /// of each in turn, until each has ended or they meet. Each neighbouring pair is asked about
  /// once, by whichever scan reaches it (twice where equal elements stand in a descending run),
  /// so a list that is one non-descending run costs n - 1 calls of less; that run is then put in
  /// order (a descending one is reversed already, each half as it was scanned), and the scans
  /// were its check. Returns whether the list was one run.
  bool scan_both_ends() {
    list_elem *const first = unscanned_;
    list_elem *const last = list_->tail.prev;
    front_ = {first, first, first, first, 1, direction::unknown};
    unscanned_ = first->next;
    back_ = {last, last, last, last, 1, direction::unknown};
    scan_end_ = last;
    list_elem *before_end = last->prev; // the last unscanned element, while there is one
    bool front_open = true;
    bool back_open = true;
    while (front_open || back_open) {
      if (unscanned_ == scan_end_) {
        // The runs meet. The pair between them was asked about by a scan that ended on it, or
        // by neither: then here, for both.
        if (front_open && back_open && one_run_at_the_seam()) {
          put_the_one_run_in_order();
          return true;
        }
        break;
      }
      front_open = front_open && step_front();
      if (back_open && unscanned_ != scan_end_) {
        list_elem *at = before_end;
        const bool later_is_less = less_(back_.latest, at);
        back_open = continues(
            back_.d, later_is_less, [this, at] { return !less_(at, back_.latest); },
            [this] { return !less_(back_.first, back_.last); });
        if (back_open) {
          before_end = at->prev;
          scan_end_ = at;
          add_to_back(at, later_is_less);
        }
      }
    }
    // A descending last's next is still its neighbour's in the list.
    back_.last->next = nullptr;
    return false;
  }

  /// Asks about the first unscanned element and the front's latest; takes it into the front's
  /// run if it continues the run. Returns whether it did.
  bool step_front() {
    list_elem *at = unscanned_;
    const bool later_is_less = less_(at, front_.latest);
    if (!continues(
            front_.d, later_is_less, [this, at] { return !less_(front_.latest, at); },
            [this] { return !less_(front_.first, front_.latest); })) {
      return false;
    }
    unscanned_ = at->next;
    add_to_front(at, later_is_less);
    return true;
  }

  /// at joins the run scanned from the front: after it, or, descending, reversed as the run
  /// grows: ahead of it when less than its latest, after its latest's equals when equal.
  void add_to_front(list_elem *at, bool later_is_less) noexcept {
    scanning &f = front_;
    if (f.d != direction::descending) {
      // The run in the list's order, or a run of equal elements that becomes the last group of
      // a descending one.
      f.last = at;
      f.group_edge = f.first;
    } else if (later_is_less) {
      at->next = f.first;
      f.first->prev = at;
      f.first = at;
      f.group_edge = at;
    } else {
      list_elem *after = f.group_edge;
      at->prev = after;
      at->next = after->next;
      if (after == f.last) {
        f.last = at;
      } else {
        after->next->prev = at;
      }
      after->next = at;
      f.group_edge = at;
    }
    f.latest = at;
    ++f.length;
  }

  /// at, ahead of the run scanned from the back, joins it: ahead of it, or, descending,
  /// reversed as the run grows: after it when greater than its latest, ahead of its latest's
  /// equals when equal.
  void add_to_back(list_elem *at, bool later_is_less) noexcept {
    scanning &b = back_;
    if (b.d != direction::descending) {
      b.first = at;
      b.group_edge = b.last;
    } else if (later_is_less) {
      b.last->next = at;
      at->prev = b.last;
      b.last = at;
      b.group_edge = at;
    } else {
      list_elem *before = b.group_edge;
      at->next = before;
      at->prev = before->prev;
      if (before == b.first) {
        b.first = at;
      } else {
        before->prev->next = at;
      }
      before->prev = at;
      b.group_edge = at;
    }
    b.latest = at;
    ++b.length;
  }

  /// The list as the runs scanned from both ends, one run by seam_: between its sentinels.
  void put_the_one_run_in_order() noexcept {
    list_elem *before = &list_->head;
    auto append = [&before](list_elem *first, list_elem *last) {
      before->next = first;
      first->prev = before;
      before = last;
    };
    if (seam_ == seam::non_descending) {
      append(front_.first, front_.last);
      append(back_.first, back_.last);
    } else if (seam_ == seam::descending) {
      append(back_.first, back_.last);
      append(front_.first, front_.last);
    } else {
      // Descending, the seam's equals in two groups: the back's greatest (from its group edge
      // on) and the front's least (up to its group edge). The front's go first.
      list_elem *front_group_last =
          front_.d == direction::descending ? front_.group_edge : front_.last;
      list_elem *back_group_first =
          back_.d == direction::descending ? back_.group_edge : back_.first;
      list_elem *front_rest = front_group_last != front_.last ? front_group_last->next : nullptr;
      if (back_group_first != back_.first) {
        append(back_.first, back_group_first->prev);
      }
      append(front_.first, front_group_last);
      append(back_group_first, back_.last);
      if (front_rest != nullptr) {
        append(front_rest, front_.last);
      }
    }
    before->next = &list_->tail;
    list_->tail.prev = before;
    front_ = {};
    back_ = {};
  }

  /// The next run from unscanned_ on, into front_, asking less what step_front would ask. Its
  /// non-descending start is scanned in a loop of its own, with nothing stored until it ends:
  /// the list is not changed there, so should less throw, the unscanned elements still start
  /// at first. An element less than that start's last ends the run, unless the start is of
  /// equal elements: the run then descends, those elements its first group of equals.
  void scan_from_the_front() {
    list_elem *const first = unscanned_;
    list_elem *last = first;
    list_elem *at = first->next;
    std::size_t length = 1;
    while (at != scan_end_ && !less_(at, last)) {
      last = at;
      at = at->next;
      ++length;
    }
    front_ = {first, last, last, first, length, direction::non_descending};
    unscanned_ = at;
    if (at == scan_end_ || (length > 1 && less_(first, last))) {
      return;
    }
    front_.d = direction::descending;
    unscanned_ = at->next;
    add_to_front(at, true);
    while (unscanned_ != scan_end_ && step_front()) {
    }
  }

  /// Takes the run scanned from the front onto the stack, extended to min_run elements when it
  /// is shorter and more follow.
  void take_the_front() {
    // Whether the run's least element is the last one scanned, strictly less than all before it:
    // an extension's. A run as scanned took the equals that followed it already.
    bool least_came_last = false;
    run taken{front_.first, front_.last, front_.length};
    if (front_.length < min_run && unscanned_ != scan_end_) {
      std::size_t i = 0;
      for (list_elem *at = front_.first;; at = at->next) {
        extending_[i++] = at;
        if (at == front_.last) {
          break;
        }
      }
      extending_count_ = front_.length;
      front_ = {};
      least_came_last = extend();
      for (std::size_t j = 1; j < extending_count_; ++j) {
        extending_[j - 1]->next = extending_[j];
        extending_[j]->prev = extending_[j - 1];
      }
      taken = {extending_[0], extending_[extending_count_ - 1], extending_count_};
    }
    taken.last->next = nullptr;
    runs_[height_++] = taken;
    front_ = {};
    extending_count_ = 0;
    if (least_came_last) {
      take_the_equals_of_the_least();
    }
    collapse();
  }

  /// Binary insertion of the unscanned elements into the short run until it is min_run long: each
  /// goes after every element it is not less than, so equal elements keep their order. Returns
  /// whether the last one inserted went first, strictly less than all the others.
  bool extend() {
    bool went_first = false;
    while (extending_count_ < min_run && unscanned_ != scan_end_) {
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
      went_first = low == 0;
    }
    return went_first;
  }

  /// The run on top of the stack, whose least element is the last one scanned and so unique in
  /// it, takes the unscanned elements that follow and are equal to that element, in their order
  /// after it: descending input with equal neighbours then gives runs that lie wholly below one
  /// another, where the next run would have started with an equal of this one's least and lain
  /// neither wholly below nor wholly above it.
  void take_the_equals_of_the_least() {
    run &top = runs_[height_ - 1];
    list_elem *after = top.first;
    while (unscanned_ != scan_end_) {
      list_elem *at = unscanned_;
      if (less_(at, top.first) || less_(top.first, at)) {
        return;
      }
      unscanned_ = at->next;
      at->prev = after;
      at->next = after->next;
      if (after->next != nullptr) {
        after->next->prev = at;
      } else {
        top.last = at;
      }
      after->next = at;
      after = at;
      ++top.length;
    }
  }

  /// Merges after a push as adaptive ShiversSort does: the second and third from the top while
  /// the third is no longer (in floor (log2 (length))) than the longer of the top two.
  void collapse() {
    while (height_ >= 3 && no_longer(runs_[height_ - 3].length,
                                     runs_[height_ - 2].length | runs_[height_ - 1].length)) {
      merge_at<false>(height_ - 3);
    }
  }

  void push(const run &taken) {
    runs_[height_++] = taken;
    collapse();
  }

  /// A merge of two runs from both ends at once: the front takes the lesser of the runs' first
  /// untaken elements, the back the greater of their last, so that two chains of loads are in
  /// flight rather than one. Each run's untaken elements lie from its front cursor to its back
  /// cursor, linked both ways, and are counted: a run is used up when its count is zero, whatever
  /// less answers, so no element is taken twice.
  struct two_way_merge {
    list_elem *a_first, *a_last, *b_first, *b_last;
    std::size_t a_left, b_left;
    list_elem *front_first = nullptr, *front_last = nullptr; // what the front took, in order
    list_elem *back_first = nullptr, *back_last = nullptr;   // what the back took, in order

    /// After a throw: the pieces (front, the untaken of a and of b, back) as one chain, in
    /// runs[0]'s place, runs[1]'s empty.
    void put_back(run *runs) const noexcept {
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
      runs[0] = {first, last, runs[0].length + runs[1].length};
      runs[1] = {};
    }
  };

  /// Merges runs_[at] and the run above it, stably: on a tie the left run's element goes first
  /// (the back, taking the greater, takes the right run's). The last merge, of the only two runs
  /// left, is Final: it puts the merged run back between the sentinels and checks each element
  /// against its neighbour while both are at hand, and walks only what is left of one run
  /// between the front and the back. Should less throw, and Relinks is true, the merge's pieces
  /// become one run at runs_[at] and the entry above it is empty.
  template <bool Final>
  void merge_at(std::size_t at) {
    const run &a = runs_[at];
    const run &b = runs_[at + 1];
    if (concatenate_in_order(runs_[at], b)) {
      remove_run(at + 1);
      if constexpr (Final) {
        link_back_and_check();
      }
      return;
    }
    two_way_merge m{a.first, a.last, b.first, b.last, a.length, b.length};
    bool sorted = true;
    if constexpr (Relinks) {
      undo_unless_done put_back{[this, &m, at]() noexcept { m.put_back(runs_ + at); }};
      while (!merge_step<Final>(m, sorted)) {
      }
      put_back.done = true;
    } else {
      while (!merge_step<Final>(m, sorted)) {
      }
    }
    finish<Final>(m, at, sorted);
  }

  /// One step of a merge from the front and, unless it used a run up, one from the back. Returns
  /// whether a run is used up. Final: each element taken is checked against its neighbour in
  /// the result, into sorted.
  template <bool Final>
  bool merge_step(two_way_merge &m, bool &sorted) {
    // The element taken is chosen without a branch: on random keys the choice is a coin toss
    // that no branch predictor guesses. less is asked before anything moves, should it throw.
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
      return true;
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
    return m.a_left == 0 || m.b_left == 0;
  }

  /// The merge's pieces as one run at runs_[at], in place of the two. Final: the list put back
  /// between its sentinels and checked.
  template <bool Final>
  void finish(two_way_merge &m, std::size_t at, bool sorted) {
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
    runs_[at] = {m.front_first, last, runs_[at].length + runs_[at + 1].length};
    remove_run(at + 1);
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
      list_->head.next = m.front_first;
      m.front_first->prev = &list_->head;
      last->next = &list_->tail;
      list_->tail.prev = last;
      SENTLIST_ASSERT(sorted, "is_sorted (list_begin (list), list_end (list), less, aux)");
    }
  }

  /// Two runs of which one lies wholly before the other, as descending runs with equal
  /// neighbours and nearly sorted input give, join as one chain at a for two calls of less, not
  /// a merge's one per element. b goes first only when strictly less than all of a, so that
  /// equal elements keep their order.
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

  /// The list as the one chain at runs_[0] (one extended run, or runs that joined in order),
  /// whose prev links are set already: back between the sentinels, checked on the way.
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
    height_ = 0;
    SENTLIST_ASSERT(sorted, "is_sorted (list_begin (list), list_end (list), less, aux)");
  }

  ::list *list_;
  Less &less_;
  list_elem *unscanned_; // the first element not yet scanned
  list_elem *scan_end_;  // the element after the last one not yet scanned
  scanning front_;       // the run being scanned from the front
  scanning back_;        // the run scanned from the back, the list's last
  seam seam_ = seam::non_descending;
  list_elem *extending_[min_run];
  std::size_t extending_count_ = 0;
  run runs_[max_runs];
  std::size_t height_ = 0;
};

/// Sorts list as list_sort_fast does, with less (a, b) on two elements; with Relinks, a throw
/// from less leaves every element in the list.
template <bool Relinks, typename Less>
void sort_naturally(::list *list, Less &&less) {
  natural_merge_sort<std::remove_reference_t<Less>, Relinks> sort(list, less);
  if constexpr (Relinks) {
    undo_unless_done relink{[&sort] { sort.relink_the_pieces(); }};
    sort.sort();
    relink.done = true;
  } else {
    sort.sort();
  }
}

} // namespace sentlist::detail

#endif
