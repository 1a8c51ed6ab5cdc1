/* Before C11 (-std=c89, gnu89, c99), or with GNU's old inline semantics (-fgnu89-inline), each
   C unit would hold its own external definition of the inline operations and two units would not
   link: such a build stops here, ahead of the first // comment, which C89 cannot read, and the
   rest of the header is left out. C++ below C++17, where the sort's template cannot compile,
   stops here too. */
#if !defined(__cplusplus) &&                                                                       \
    (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 201112L || defined(__GNUC_GNU_INLINE__))
#error "list/list.hpp needs C11 or later, with C99 inline semantics: -std=c11, no -fgnu89-inline"
#define SENTLIST_LIST_LIST_HPP
#endif
#if defined(__cplusplus) && __cplusplus < 201703L
#error "list/list.hpp needs C++17 or later: -std=c++17"
#define SENTLIST_LIST_LIST_HPP
#endif

// An intrusive doubly linked list with two sentinels.
//
// A record that can be listed embeds a list_elem by value; a list is a pair of sentinel elements,
// head and tail, with the records' elements chained between them. The library never allocates,
// copies or frees anything: it only rewrites the two links of the elements it is handed, and the
// records stay owned by whoever created them. To get from an element back to its record, subtract
// the offset of the embedded field; the C++ layer, list/sentlist.hpp, does that in one checked
// place and shows a list as a range of records.
//
// The header is C (C11 or later) and C++ (C++17 or later) alike, and the functions have C
// linkage: their symbols are their names, for C programs and foreign-function interfaces. Only
// C++ sees the deleted copy of a list and what the C++ layer needs.
//
// Ranges [first, last) run from first up to but not including last along the next links; last
// must be reachable from first.
//
// Every operation checks its preconditions before it reads or changes anything else. A violated
// precondition flushes standard output, writes "assertion `<condition>' failed." to it (no line
// end) and ends the process with status -1; each operation below names the conditions it checks,
// in the order it checks them. A list and its elements must not be used from two threads at once.
//
// The constant-time operations are inline, with the same checks. The library also holds each of
// them out of line under its own name, so each still has one address, the same in C and C++
// units, and a C compiler that does not inline a call finds the function there.
// Every name the header declares is prefixed (list_, SENTLIST_) except the records list and
// list_elem and the check ASSERT; a program with an ASSERT of its own defines SENTLIST_NO_ASSERT
// before including this header (or for its whole build), which then leaves ASSERT alone: the
// library itself checks through SENTLIST_ASSERT.
#ifndef SENTLIST_LIST_LIST_HPP
#define SENTLIST_LIST_LIST_HPP

#include <stdint.h> // NOLINT(modernize-deprecated-headers): the header is C as well
#if defined(__cplusplus)
#include <cstddef>
#include <cstdint>
#include <type_traits>
#else
#include <stdbool.h>
#include <stddef.h>
#endif

#define SENTLIST_VERSION_MAJOR 2
#define SENTLIST_VERSION_MINOR 1
#define SENTLIST_VERSION_PATCH 3

// What a shared build of the library exports; it hides everything else. SENTLIST_SHARED comes
// with the shared library (its CMake target and pkg-config file define it): a static library
// exports nothing, so a consumer's own shared library does not pass its functions on.
#if defined(__GNUC__) && defined(SENTLIST_SHARED)
#define SENTLIST_API __attribute__((visibility("default")))
#else
#define SENTLIST_API
#endif
#if defined(__GNUC__)
#define SENTLIST_COLD __attribute__((cold))
#define SENTLIST_UNLIKELY(condition) __builtin_expect(!!(condition), 0)
#else
#define SENTLIST_COLD
#define SENTLIST_UNLIKELY(condition) (condition)
#endif

// The spellings that differ between the two languages. A list is named ::list in C++, where a
// consumer's using namespace std would make a bare list ambiguous with std::list.
#if defined(__cplusplus)
#define SENTLIST_LIST ::list
#define SENTLIST_NULL nullptr
#define SENTLIST_NORETURN [[noreturn]]
#else
#define SENTLIST_LIST struct list
#define SENTLIST_NULL NULL
#if defined(__STDC_VERSION__) && __STDC_VERSION__ >= 202311L
#define SENTLIST_NORETURN [[noreturn]]
#else
#define SENTLIST_NORETURN _Noreturn
#endif
#endif

// One link of a list. A head sentinel has a null prev, a tail sentinel a null next, an interior
// element (one between the sentinels, or one that was removed and kept its old links) neither.
struct list_elem {
  struct list_elem *prev;
  struct list_elem *next;
};

// A list: its two sentinels, and nothing else (no count, no owner). In C++ it cannot be copied,
// moved or assigned: the first and last elements point at the sentinels' own addresses, so a
// copy would be a list whose ends lie in another. In C, do not copy one either.
struct list {
  struct list_elem head;
  struct list_elem tail;

#if defined(__cplusplus)
  list() = default;
  list(const list &) = delete;
  list &operator=(const list &) = delete;
#endif
};

#if !defined(__cplusplus)
typedef struct list_elem list_elem;
typedef struct list list;
#endif

// A caller's strict ordering: true when a orders strictly before b, false for equal elements.
// aux is the caller's own pointer, handed through unchanged; the library never reads it.
// (Declared outside the C linkage below, so that C++ callers hand it C++ functions.)
typedef bool list_less_cb(const struct list_elem *a, const struct list_elem *b, void *aux);

#if defined(__cplusplus)
extern "C" {
#endif

// Ends the process on a violated precondition: flushes standard output, writes
// "assertion `condition' failed." and exits with status -1. Used through SENTLIST_ASSERT.
// Standard output is flushed, and the message written to file descriptor 1 directly, so that it
// is not lost when stdout is wide-oriented. A check that fails while one is being reported
// (in the flush hook, say) ends the process with the first message.
SENTLIST_NORETURN SENTLIST_API SENTLIST_COLD void list_assertion_failed(const char *condition);

// For a program that buffers standard output itself: flush is called before an assertion
// message is written, so that the message follows everything written before it. Null at first;
// the hook is cleared before it is called, so it runs at most once.
SENTLIST_API void list_set_assertion_flush(void (*flush)(void));

// The precondition check, the one the library's operations use: when condition is false, ends
// the process reporting text, the condition as the manual spells it (kept as a literal so that
// reformatting cannot change it). ASSERT is the same check under its short name.
#define SENTLIST_ASSERT(condition, text)                                                           \
  (SENTLIST_UNLIKELY(!(condition)) ? list_assertion_failed(text) : (void)0)
#if !defined(SENTLIST_NO_ASSERT)
#define ASSERT(condition, text) SENTLIST_ASSERT(condition, text)
#endif

// The kind of an element, told from its own two links; all three are false for a null pointer.
// Not part of the interface.
#define SENTLIST_IS_HEAD(elem)                                                                     \
  ((elem) != SENTLIST_NULL && (elem)->prev == SENTLIST_NULL && (elem)->next != SENTLIST_NULL)
#define SENTLIST_IS_INTERIOR(elem)                                                                 \
  ((elem) != SENTLIST_NULL && (elem)->prev != SENTLIST_NULL && (elem)->next != SENTLIST_NULL)
#define SENTLIST_IS_TAIL(elem)                                                                     \
  ((elem) != SENTLIST_NULL && (elem)->prev != SENTLIST_NULL && (elem)->next == SENTLIST_NULL)

// ---- Elements, lists and traversal ----
// All constant time; none allocates, frees, copies or changes anything.

// Makes list empty, forgetting whatever it held (their links stay as they were).
// Checks "list != NULL". Constant time; writes only the sentinels.
SENTLIST_API void list_init(SENTLIST_LIST *list);

// The first element, or the tail sentinel when list is empty. Checks "list != NULL".
inline SENTLIST_API list_elem *list_begin(SENTLIST_LIST *list);

// The element after elem; from the head sentinel, the first element.
// Checks "is_head (elem) || is_interior (elem)".
inline SENTLIST_API list_elem *list_next(list_elem *elem);

// The tail sentinel, where forward iteration stops. Checks "list != NULL".
inline SENTLIST_API list_elem *list_end(SENTLIST_LIST *list);

// The last element, or the head sentinel when list is empty. Checks "list != NULL".
inline SENTLIST_API list_elem *list_rbegin(SENTLIST_LIST *list);

// The element before elem; from the tail sentinel, the last element.
// Checks "is_interior (elem) || is_tail (elem)".
inline SENTLIST_API list_elem *list_prev(list_elem *elem);

// The head sentinel, where backward iteration stops. Checks "list != NULL".
inline SENTLIST_API list_elem *list_rend(SENTLIST_LIST *list);

// The head sentinel (the same element as list_rend). Checks "list != NULL".
inline SENTLIST_API list_elem *list_head(SENTLIST_LIST *list);

// The tail sentinel (the same element as list_end). Checks "list != NULL".
inline SENTLIST_API list_elem *list_tail(SENTLIST_LIST *list);

// ---- Insertion, removal and whole-list operations ----
// Only links change: no operation allocates, frees or copies an element.

// Links elem just ahead of before, overwriting elem's links unread; elem must not be in a list.
// Checks "is_interior (before) || is_tail (before)", then "elem != NULL". Constant time.
inline SENTLIST_API void list_insert(list_elem *before, list_elem *elem);

// Moves the run [first, last) out of its list to just ahead of before, in the same or another
// list; before must not lie inside the run past first (not checked: telling takes a walk of the
// run). Checks "is_interior (before) || is_tail (before)"; an empty run (first == last) then
// returns unchecked; otherwise last steps back to the run's final element through list_prev
// ("is_interior (elem) || is_tail (elem)") and "is_interior (first)", "is_interior (last)" are
// checked. A run spliced to its own place, ahead of first or of last, stays as it was. Constant
// time, whatever the run's length.
SENTLIST_API void list_splice(list_elem *before, list_elem *first, list_elem *last);

// Links elem in as the first element: list_insert (list_begin (list), elem). Constant time.
inline SENTLIST_API void list_push_front(SENTLIST_LIST *list, list_elem *elem);

// Links elem in as the last element: list_insert (list_end (list), elem). Constant time.
inline SENTLIST_API void list_push_back(SENTLIST_LIST *list, list_elem *elem);

// Unlinks elem and returns the element that followed it; elem keeps its own old links and stays
// its owner's. Checks "is_interior (elem)". Constant time.
inline SENTLIST_API list_elem *list_remove(list_elem *elem);

// Unlinks the first element and returns it. Checks "list != NULL", "!list_empty (list)".
// Constant time.
inline SENTLIST_API list_elem *list_pop_front(SENTLIST_LIST *list);

// Unlinks the last element and returns it. Checks "list != NULL", "!list_empty (list)".
// Constant time.
inline SENTLIST_API list_elem *list_pop_back(SENTLIST_LIST *list);

// The first element. Checks "list != NULL", then "!list_empty (list)". Constant time.
inline SENTLIST_API list_elem *list_front(SENTLIST_LIST *list);

// The last element. Checks "list != NULL", then "!list_empty (list)". Constant time.
inline SENTLIST_API list_elem *list_back(SENTLIST_LIST *list);

// The number of elements, counted by walking the list, which keeps no count: linear.
// Checks "list != NULL".
SENTLIST_API uint64_t list_size(SENTLIST_LIST *list);

// Whether list holds no element. Checks "list != NULL". Constant time.
inline SENTLIST_API bool list_empty(SENTLIST_LIST *list);

// Reverses the order of the elements in place; the sentinels stay the same two records.
// Checks "list != NULL". Linear.
SENTLIST_API void list_reverse(SENTLIST_LIST *list);

// ---- Sorting ----

// Sorts list in place and stably by less, a strict ordering (aux is handed to every call):
// a bottom-up natural merge sort that only relinks elements. Never allocates, copies or
// recurses; constant extra memory. Checks "list != NULL", then "less != NULL". Before each
// merge it rescans both runs, "is_sorted (a0, a1b0, less, aux)" and
// "is_sorted (a1b0, b1, less, aux)", and once the passes are over it checks the result,
// "is_sorted (list_begin (list), list_end (list), less, aux)". With a strict ordering none of
// these three fails; with a predicate whose answers change between calls any of them may, the
// rescans most often. O(n log n) calls of less: a sorted list of n elements costs exactly
// 2 (n - 1), two walks; with any predicate the sort ends after at most about log2 (n) + 2 passes.
SENTLIST_API void list_sort(SENTLIST_LIST *list, list_less_cb *less, void *aux);

// Sorts list in place and stably by less, a strict ordering (aux is handed to every call), as
// list_sort does, in fewer calls and less time: the sort to choose for speed, where list_sort is
// the one whose every pass and call is laid down. Checks "list != NULL", then "less != NULL".
// It takes the list's natural runs as they come: a non-descending run as it is, a strictly
// descending one reversed (only strictly, so that equal elements keep their order); a run
// shorter than 16 is made 16 long by binary insertion of the elements after it; a longer
// descending one that stops at an element equal to its last takes that element along, after its
// equal. The runs are merged as adaptive ShiversSort merges them, which keeps the merges
// balanced; each merge works from both ends at once (the least elements from the front, the
// greatest from the back, so that two elements are fetched from memory at a time rather than
// one), and on a tie the earlier element goes first; two runs of which one lies wholly before
// the other, as their ends tell in two calls of less, are joined without a merge. The last merge
// puts the list back between its sentinels and checks the result, each element against the one
// before it, "is_sorted (list_begin (list), list_end (list), less, aux)", so that a predicate
// that is not a strict ordering ends the process rather than leave a wrong order. A list that is
// one run by less's answers (non-descending, or strictly descending, then reversed) is checked by
// its scan alone, and a predicate that calls equal elements less (so that they form one
// descending run) goes undetected there. Never allocates, copies or recurses; a fixed amount
// of memory on the stack (a run stack of one entry per bit of a size_t, which no length that
// fits in memory can fill).
// Costs: a list that is one run costs exactly n - 1 calls of less and one walk (two when it is
// reversed). Otherwise O(n log n) calls, fewer the fewer and longer its runs (about n times the
// entropy of the run lengths): on random order about n log2 (n), the check's n - 1 included,
// and one walk more. less must not throw: the list is in pieces while the sort runs (the C++
// layer's sort, the same algorithm, puts them back).
SENTLIST_API void list_sort_fast(SENTLIST_LIST *list, list_less_cb *less, void *aux);

// ---- Ordered insertion, duplicates and extremes ----
// Single linear walks that call less (a strict ordering, aux handed to every call unchanged);
// none allocates, frees or copies.

// Links elem in ahead of the first element strictly greater than it. On a list sorted by less
// that is after every element not greater than elem, so the list stays sorted; on an unsorted
// list it is only ahead of the first greater one (4 into 5, 1, 9, 0 goes first). Checks
// "list != NULL", "elem != NULL", "less != NULL". Linear: one call of less per element passed,
// and one more unless elem goes last.
SENTLIST_API void list_insert_ordered(SENTLIST_LIST *list, list_elem *elem, list_less_cb *less,
                                      void *aux);

// Removes neighbouring duplicates: of each run of consecutive equal elements only the first
// stays; the others go, in order, to the back of dup_list, or are merely unlinked when dup_list is
// null. dup_list must be null or an initialised list other than list: duplicates appended to the
// list being walked would be met again, and the walk need not end. Checks "list != NULL",
// "less != NULL", "dup_list != list". Linear: at most two calls of less per neighbouring pair.
SENTLIST_API void list_unique(SENTLIST_LIST *list, SENTLIST_LIST *dup_list, list_less_cb *less,
                              void *aux);

// The first of the greatest elements, or list_end (list) when list is empty.
// Checks "list != NULL", then "less != NULL". Linear: one call of less per element after the
// first.
SENTLIST_API list_elem *list_max(SENTLIST_LIST *list, list_less_cb *less, void *aux);

// The first of the least elements, or list_end (list) when list is empty.
// Checks "list != NULL", then "less != NULL". Linear: one call of less per element after the
// first.
SENTLIST_API list_elem *list_min(SENTLIST_LIST *list, list_less_cb *less, void *aux);

// ---- The inline operations ----
// Each checks exactly as the manual above says; the failure path is out of line and cold.

inline list_elem *list_begin(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(list != SENTLIST_NULL, "list != NULL");
  return list->head.next;
}

inline list_elem *list_next(list_elem *elem) {
  SENTLIST_ASSERT(SENTLIST_IS_HEAD(elem) || SENTLIST_IS_INTERIOR(elem),
                  "is_head (elem) || is_interior (elem)");
  return elem->next;
}

inline list_elem *list_end(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(list != SENTLIST_NULL, "list != NULL");
  return &list->tail;
}

inline list_elem *list_rbegin(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(list != SENTLIST_NULL, "list != NULL");
  return list->tail.prev;
}

inline list_elem *list_prev(list_elem *elem) {
  SENTLIST_ASSERT(SENTLIST_IS_INTERIOR(elem) || SENTLIST_IS_TAIL(elem),
                  "is_interior (elem) || is_tail (elem)");
  return elem->prev;
}

inline list_elem *list_rend(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(list != SENTLIST_NULL, "list != NULL");
  return &list->head;
}

inline list_elem *list_head(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(list != SENTLIST_NULL, "list != NULL");
  return &list->head;
}

inline list_elem *list_tail(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(list != SENTLIST_NULL, "list != NULL");
  return &list->tail;
}

inline void list_insert(list_elem *before, list_elem *elem) {
  SENTLIST_ASSERT(SENTLIST_IS_INTERIOR(before) || SENTLIST_IS_TAIL(before),
                  "is_interior (before) || is_tail (before)");
  SENTLIST_ASSERT(elem != SENTLIST_NULL, "elem != NULL");
  elem->prev = before->prev;
  elem->next = before;
  before->prev->next = elem;
  before->prev = elem;
}

inline void list_push_front(SENTLIST_LIST *list, list_elem *elem) {
  list_insert(list_begin(list), elem);
}

inline void list_push_back(SENTLIST_LIST *list, list_elem *elem) {
  list_insert(list_end(list), elem);
}

inline list_elem *list_remove(list_elem *elem) {
  SENTLIST_ASSERT(SENTLIST_IS_INTERIOR(elem), "is_interior (elem)");
  elem->prev->next = elem->next;
  elem->next->prev = elem->prev;
  return elem->next;
}

inline list_elem *list_pop_front(SENTLIST_LIST *list) {
  list_elem *front = list_front(list);
  list_remove(front);
  return front;
}

inline list_elem *list_pop_back(SENTLIST_LIST *list) {
  list_elem *back = list_back(list);
  list_remove(back);
  return back;
}

inline list_elem *list_front(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(!list_empty(list), "!list_empty (list)");
  return list->head.next;
}

inline list_elem *list_back(SENTLIST_LIST *list) {
  SENTLIST_ASSERT(!list_empty(list), "!list_empty (list)");
  return list->tail.prev;
}

inline bool list_empty(SENTLIST_LIST *list) {
  return list_begin(list) == list_end(list);
}

#if defined(__cplusplus)
} // extern "C"

// What the C++ layer shares with the inline operations; not part of the interface.
namespace sentlist_detail {

inline bool is_head(const list_elem *elem) {
  return SENTLIST_IS_HEAD(elem);
}

inline bool is_interior(const list_elem *elem) {
  return SENTLIST_IS_INTERIOR(elem);
}

inline bool is_tail(const list_elem *elem) {
  return SENTLIST_IS_TAIL(elem);
}

inline void check(bool condition, const char *text) {
  SENTLIST_ASSERT(condition, text);
}

// list_sort_fast's algorithm, for the library (less called through its pointer) and the C++
// layer (less inlined): less (a, b) answers whether element a orders strictly before element b.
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
    unscanned_ = list_->head.next;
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
      check(sorted, "is_sorted (list_begin (list), list_end (list), less, aux)");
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
    check(sorted, "is_sorted (list_begin (list), list_end (list), less, aux)");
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

} // namespace sentlist_detail
#endif

#endif
