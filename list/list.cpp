#include "list.hpp"
#include "natural_merge_sort.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include <unistd.h>

#ifdef SENTLIST_COVERAGE
// gcov's runtime, which a coverage build links, writes the counts on this call. Declared here
// as g++'s <gcov.h> declares it: clang-based tools do not find that header.
extern "C" void __gcov_dump(); // NOLINT(bugprone-reserved-identifier): the runtime's name
#endif

namespace {
void (*assertion_flush)() = nullptr;

} // namespace

void list_set_assertion_flush(void (*flush)()) {
  assertion_flush = flush;
}

namespace {

void write_all(const char *bytes, std::size_t count) {
  while (count > 0) {
    ssize_t wrote = write(STDOUT_FILENO, bytes, count);
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      return; // nobody can be told
    }
    bytes += wrote;
    count -= static_cast<std::size_t>(wrote);
  }
}

} // namespace

void list_assertion_failed(const char *condition) {
  // A check that fails inside the flush hook must not start the report again: the first
  // condition is the one reported.
  static const char *first = nullptr;
  if (first == nullptr) {
    first = condition;
    // Whatever the program wrote before must come out ahead of the message.
    if (void (*flush)() = std::exchange(assertion_flush, nullptr)) {
      flush();
    }
  }
  std::fflush(stdout);
  // Straight to the descriptor: stdio would drop narrow text on a wide-oriented stdout.
  static const char opening[] = "assertion `";
  static const char closing[] = "' failed.";
  write_all(opening, sizeof opening - 1);
  write_all(first, std::strlen(first));
  write_all(closing, sizeof closing - 1);
#ifdef SENTLIST_COVERAGE
  // _Exit skips gcov's writing at exit: in a coverage build the counts go out here, so that the
  // paths to a failed check count as run.
  __gcov_dump();
#endif
  // No atexit handlers or destructors: the process is in a state its own code did not expect.
  std::_Exit(-1); // GCOVR_EXCL_LINE: a coverage build's counts are written before it
}

namespace {

// The kind of an element, told from its own two links, as the inline operations tell it.
bool is_interior(const list_elem *elem) {
  return SENTLIST_IS_INTERIOR(elem);
}

bool is_tail(const list_elem *elem) {
  return SENTLIST_IS_TAIL(elem);
}

// Moves the run from first to last, both interior and last included, to just ahead of before.
// Unchecked: the callers have checked, or know, that the run and before are valid.
void move_run(list_elem *before, list_elem *first, list_elem *last) {
  first->prev->next = last->next;
  last->next->prev = first->prev;

  first->prev = before->prev;
  last->next = before;
  before->prev->next = first;
  before->prev = last;
}

void swap(list_elem **a, list_elem **b) {
  list_elem *held = *a;
  *a = *b;
  *b = held;
}

} // namespace

// ---- Elements, lists and traversal ----

void list_init(list *list) {
  SENTLIST_ASSERT(list != nullptr, "list != NULL");
  list->head.prev = nullptr;
  list->head.next = &list->tail;
  list->tail.prev = &list->head;
  list->tail.next = nullptr;
}

// ---- Insertion, removal and whole-list operations ----

void list_splice(list_elem *before, list_elem *first, list_elem *last) {
  SENTLIST_ASSERT(is_interior(before) || is_tail(before),
                  "is_interior (before) || is_tail (before)");
  if (first == last) {
    return;
  }
  last = list_prev(last);
  SENTLIST_ASSERT(is_interior(first), "is_interior (first)");
  SENTLIST_ASSERT(is_interior(last), "is_interior (last)");
  // A run moved ahead of its own first element stays where it is; relinking it there would
  // close it into a cycle.
  if (before == first) {
    return;
  }
  move_run(before, first, last);
}

std::uint64_t list_size(list *list) {
  std::uint64_t size = 0;
  for (list_elem *e = list_begin(list); e != list_end(list); e = list_next(e)) {
    ++size;
  }
  return size;
}

void list_reverse(list *list) {
  if (list_empty(list)) {
    return;
  }
  // Each element's links are exchanged in place, so its former next is now its prev.
  for (list_elem *e = list_begin(list); e != list_end(list); e = e->prev) {
    swap(&e->prev, &e->next);
  }
  swap(&list->head.next, &list->tail.prev);
  swap(&list->head.next->prev, &list->tail.prev->next);
}

// ---- Sorting ----
// Inside the sort every range is valid by construction, so the loops step along the links
// directly; the checks that can fail (the nulls, the empty run, the two rescans before each
// merge and the final check) all stay.

namespace {

// Whether [a, b) is in non-descending order: no element strictly less than its predecessor.
bool is_sorted(list_elem *a, list_elem *b, list_less_cb *less, void *aux) {
  if (a == b) {
    return true;
  }
  for (a = a->next; a != b; a = a->next) {
    if (less(a, a->prev, aux)) {
      return false;
    }
  }
  return true;
}

// The end of the non-descending run that starts at a, at most b: the first element strictly
// less than its predecessor, or b. A run holds at least one element.
list_elem *find_end_of_run(list_elem *a, list_elem *b, list_less_cb *less, void *aux) {
  SENTLIST_ASSERT(a != nullptr, "a != NULL");
  SENTLIST_ASSERT(b != nullptr, "b != NULL");
  SENTLIST_ASSERT(less != nullptr, "less != NULL");
  SENTLIST_ASSERT(a != b, "a != b");
  do {
    a = a->next;
  } while (a != b && !less(a, a->prev, aux));
  return a;
}

// Merges the neighbouring sorted runs [a0, a1b0) and [a1b0, b1) into [a0, b1). An element of
// the second run moves ahead of one of the first only when strictly less: the merge is stable.
void inplace_merge(list_elem *a0, list_elem *a1b0, list_elem *b1, list_less_cb *less, void *aux) {
  SENTLIST_ASSERT(a0 != nullptr, "a0 != NULL");
  SENTLIST_ASSERT(a1b0 != nullptr, "a1b0 != NULL");
  SENTLIST_ASSERT(b1 != nullptr, "b1 != NULL");
  SENTLIST_ASSERT(less != nullptr, "less != NULL");
  SENTLIST_ASSERT(is_sorted(a0, a1b0, less, aux), "is_sorted (a0, a1b0, less, aux)");
  SENTLIST_ASSERT(is_sorted(a1b0, b1, less, aux), "is_sorted (a1b0, b1, less, aux)");
  while (a0 != a1b0 && a1b0 != b1) {
    if (less(a1b0, a0, aux)) {
      list_elem *moved = a1b0;
      a1b0 = a1b0->next;
      move_run(a0, moved, moved);
    } else {
      a0 = a0->next;
    }
  }
}

// One pass: merges each neighbouring pair of runs and returns how many runs it leaves.
std::uint64_t merge_pass(list *list, list_less_cb *less, void *aux) {
  std::uint64_t run_count = 0;
  list_elem *end = list_end(list);
  list_elem *a0 = list_begin(list);
  while (a0 != end) {
    ++run_count;
    list_elem *a1b0 = find_end_of_run(a0, end, less, aux);
    if (a1b0 == end) {
      break;
    }
    list_elem *b1 = find_end_of_run(a1b0, end, less, aux);
    inplace_merge(a0, a1b0, b1, less, aux);
    a0 = b1;
  }
  return run_count;
}

} // namespace

void list_sort(list *list, list_less_cb *less, void *aux) {
  SENTLIST_ASSERT(list != nullptr, "list != NULL");
  SENTLIST_ASSERT(less != nullptr, "less != NULL");
  // With a strict ordering each pass leaves at most half (rounded up) of the runs the pass
  // before it left. A pass that leaves more can only come from a predicate that is not one,
  // which could keep equal elements changing places for ever: the passes end there, and the
  // final check judges the result.
  std::uint64_t left_before = UINT64_MAX;
  for (;;) {
    std::uint64_t run_count = merge_pass(list, less, aux);
    if (run_count <= 1 || run_count > left_before - left_before / 2) {
      break;
    }
    left_before = run_count;
  }
  SENTLIST_ASSERT(is_sorted(list_begin(list), list_end(list), less, aux),
                  "is_sorted (list_begin (list), list_end (list), less, aux)");
}

void list_sort_fast(list *list, list_less_cb *less, void *aux) {
  SENTLIST_ASSERT(list != nullptr, "list != NULL");
  SENTLIST_ASSERT(less != nullptr, "less != NULL");
  sentlist::detail::sort_naturally<false>(
      list, [less, aux](const list_elem *a, const list_elem *b) { return less(a, b, aux); });
}

// ---- Ordered insertion, duplicates and extremes ----

void list_insert_ordered(list *list, list_elem *elem, list_less_cb *less, void *aux) {
  SENTLIST_ASSERT(list != nullptr, "list != NULL");
  SENTLIST_ASSERT(elem != nullptr, "elem != NULL");
  SENTLIST_ASSERT(less != nullptr, "less != NULL");
  list_elem *e = list_begin(list);
  while (e != list_end(list) && !less(elem, e, aux)) {
    e = list_next(e);
  }
  list_insert(e, elem);
}

void list_unique(list *list, ::list *dup_list, list_less_cb *less, void *aux) {
  SENTLIST_ASSERT(list != nullptr, "list != NULL");
  SENTLIST_ASSERT(less != nullptr, "less != NULL");
  SENTLIST_ASSERT(dup_list != list, "dup_list != list");
  if (list_empty(list)) {
    return;
  }
  list_elem *elem = list_begin(list);
  for (;;) {
    list_elem *next = list_next(elem);
    if (next == list_end(list)) {
      return;
    }
    if (less(elem, next, aux) || less(next, elem, aux)) {
      elem = next;
      continue;
    }
    // Equal neighbours: elem stays and meets its new successor next.
    list_remove(next);
    if (dup_list != nullptr) {
      list_push_back(dup_list, next);
    }
  }
}

namespace {

// The first element that no later one beats: for each later e, beats (e, best) decides.
template <typename Beats>
list_elem *first_extreme(list *list, list_less_cb *less, Beats beats) {
  list_elem *best = list_begin(list);
  SENTLIST_ASSERT(less != nullptr, "less != NULL");
  if (best == list_end(list)) {
    return best;
  }
  for (list_elem *e = list_next(best); e != list_end(list); e = list_next(e)) {
    if (beats(e, best)) {
      best = e;
    }
  }
  return best;
}

} // namespace

list_elem *list_max(list *list, list_less_cb *less, void *aux) {
  return first_extreme(list, less,
                       [less, aux](list_elem *e, list_elem *max) { return less(max, e, aux); });
}

list_elem *list_min(list *list, list_less_cb *less, void *aux) {
  return first_extreme(list, less,
                       [less, aux](list_elem *e, list_elem *min) { return less(e, min, aux); });
}

// ---- The inline operations ----

namespace {

// Defined in the header, and held here out of line as well: a C compiler may call one rather
// than inline it, and a foreign-function interface can only call what the library holds. Taking
// the addresses makes the compiler emit them here, under their own names.
[[gnu::used]] const std::tuple out_of_line{
    &list_begin,     &list_next,     &list_end,    &list_rbegin,     &list_prev,      &list_rend,
    &list_head,      &list_tail,     &list_insert, &list_push_front, &list_push_back, &list_remove,
    &list_pop_front, &list_pop_back, &list_front,  &list_back,       &list_empty};

} // namespace
