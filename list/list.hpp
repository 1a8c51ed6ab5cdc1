/** @file
   sentlist: an intrusive doubly linked list with two sentinels, for C (C11 or later) and C++
   (C++17 or later).

   A record that can be listed embeds a list_elem by value; a list is a pair of sentinel
   elements, head and tail, with the records' elements chained between them. The library walks
   both ways, links and unlinks single elements and runs of them, splices in constant time,
   reverses, sorts stably in place, inserts in order, drops neighbouring duplicates and finds the
   least and greatest element. It never allocates, copies or frees anything: it only rewrites
   the two links of the elements it is handed, and the records stay owned by whoever created
   them. Every operation checks the preconditions its entry below names and ends the process
   with a fixed message when one is violated.

   This header is the C interface and its manual. The C++ layer, <sentlist/list/sentlist.hpp>,
   shows a list as a range of typed records and converts a link back to its record in one
   checked place; a C program gets from an element to its record by subtracting the offset of
   the embedded field. */

/* Before C11 (-std=c89, gnu89, c99), or with GNU's old inline semantics (-fgnu89-inline), each
   C unit would hold its own external definition of the inline operations and two units would not
   link: such a build stops here, ahead of the first // comment, which C89 cannot read, and the
   rest of the header is left out. C++ below C++17, the C++ layer's minimum, stops here too, so
   that one standard serves every header of the library. */
#if !defined(__cplusplus) &&                                                                       \
    (!defined(__STDC_VERSION__) || __STDC_VERSION__ < 201112L || defined(__GNUC_GNU_INLINE__))
#error "list/list.hpp needs C11 or later, with C99 inline semantics: -std=c11, no -fgnu89-inline"
#define SENTLIST_LIST_LIST_HPP
#endif
#if defined(__cplusplus) && __cplusplus < 201703L
#error "list/list.hpp needs C++17 or later: -std=c++17"
#define SENTLIST_LIST_LIST_HPP
#endif

/// @defgroup list The C interface of sentlist, an intrusive doubly linked list with two sentinels
/// @copydoc list.hpp
///
/// The header is C and C++ alike, and the functions have C linkage: their symbols are their
/// names, for C programs and foreign-function interfaces. Only C++ sees the deleted copy of a
/// list.
///
/// Ranges [first, last) run from first up to but not including last along the next links; last
/// must be reachable from first.
///
/// Every operation checks its preconditions before it reads or changes anything else. A violated
/// precondition flushes standard output, writes "assertion `<condition>' failed." to it (no line
/// end) and ends the process with status -1; each operation below names the conditions it checks,
/// in the order it checks them. A list and its elements must not be used from two threads at once.
///
/// The constant-time operations are inline, with the same checks. The library also holds each of
/// them out of line under its own name, so each still has one address, the same in C and C++
/// units, and a C compiler that does not inline a call finds the function there.
/// Every name the header declares is prefixed (list_, SENTLIST_) except the records list and
/// list_elem and the check ASSERT; a program with an ASSERT of its own defines SENTLIST_NO_ASSERT
/// before including this header (or for its whole build), which then leaves ASSERT alone: the
/// library itself checks through SENTLIST_ASSERT.
#ifndef SENTLIST_LIST_LIST_HPP
#define SENTLIST_LIST_LIST_HPP
/// @{

#include <stdint.h> // NOLINT(modernize-deprecated-headers): the header is C as well
#if defined(__cplusplus)
#include <cstddef>
#include <cstdint>
#else
#include <stdbool.h>
#include <stddef.h>
#endif

/// @name Version
/// The library's version, MAJOR.MINOR.PATCH.
///@{
/// The major number; it changes whenever the interface or the ABI breaks.
#define SENTLIST_VERSION_MAJOR 2
/// The minor number.
#define SENTLIST_VERSION_MINOR 3
/// The patch number.
#define SENTLIST_VERSION_PATCH 0
///@}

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

/// One link of a list. A head sentinel has a null prev, a tail sentinel a null next, an interior
/// element (one between the sentinels, or one that was removed and kept its old links) neither.
struct list_elem {
  struct list_elem *prev; ///< The element before, null for a head sentinel.
  struct list_elem *next; ///< The element after, null for a tail sentinel.
};

/// A list: its two sentinels, and nothing else (no count, no owner). In C++ it cannot be copied,
/// moved or assigned: the first and last elements point at the sentinels' own addresses, so a
/// copy would be a list whose ends lie in another. In C, do not copy one either.
struct list {
  struct list_elem head; ///< The head sentinel, ahead of the first element.
  struct list_elem tail; ///< The tail sentinel, after the last element.

#if defined(__cplusplus)
  /// @cond
  list() = default;
  list(const list &) = delete;
  list &operator=(const list &) = delete;
  /// @endcond
#endif
};

#if !defined(__cplusplus)
typedef struct list_elem list_elem;
typedef struct list list;
#endif

/// A caller's strict ordering: true when a orders strictly before b, false for equal elements.
/// aux is the caller's own pointer, handed through unchanged; the library never reads it.
/// (Declared outside the C linkage below, so that C++ callers hand it C++ functions.)
typedef bool list_less_cb(const struct list_elem *a, const struct list_elem *b, void *aux);

#if defined(__cplusplus)
extern "C" {
#endif

/// Ends the process on a violated precondition: flushes standard output, writes
/// "assertion `condition' failed." and exits with status -1. Used through SENTLIST_ASSERT.
/// Standard output is flushed, and the message written to file descriptor 1 directly, so that it
/// is not lost when stdout is wide-oriented. A check that fails while one is being reported
/// (in the flush hook, say) ends the process with the first message.
SENTLIST_NORETURN SENTLIST_API SENTLIST_COLD void list_assertion_failed(const char *condition);

/// For a program that buffers standard output itself: flush is called before an assertion
/// message is written, so that the message follows everything written before it. Null at first;
/// the hook is cleared before it is called, so it runs at most once.
SENTLIST_API void list_set_assertion_flush(void (*flush)(void));

/// The precondition check, the one the library's operations use: when condition is false, ends
/// the process reporting text, the condition as the manual spells it (kept as a literal so that
/// reformatting cannot change it). ASSERT is the same check under its short name.
#define SENTLIST_ASSERT(condition, text)                                                           \
  (SENTLIST_UNLIKELY(!(condition)) ? list_assertion_failed(text) : (void)0)
#if !defined(SENTLIST_NO_ASSERT)
/// @copydoc SENTLIST_ASSERT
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

/// @name Elements, lists and traversal
/// All constant time; none allocates, frees, copies or changes anything.
///@{

/// Makes list empty, forgetting whatever it held (their links stay as they were).
/// Checks "list != NULL". Constant time; writes only the sentinels.
SENTLIST_API void list_init(SENTLIST_LIST *list);

/// The first element, or the tail sentinel when list is empty. Checks "list != NULL".
inline SENTLIST_API list_elem *list_begin(SENTLIST_LIST *list);

/// The element after elem; from the head sentinel, the first element.
/// Checks "is_head (elem) || is_interior (elem)".
inline SENTLIST_API list_elem *list_next(list_elem *elem);

/// The tail sentinel, where forward iteration stops. Checks "list != NULL".
inline SENTLIST_API list_elem *list_end(SENTLIST_LIST *list);

/// The last element, or the head sentinel when list is empty. Checks "list != NULL".
inline SENTLIST_API list_elem *list_rbegin(SENTLIST_LIST *list);

/// The element before elem; from the tail sentinel, the last element.
/// Checks "is_interior (elem) || is_tail (elem)".
inline SENTLIST_API list_elem *list_prev(list_elem *elem);

/// The head sentinel, where backward iteration stops. Checks "list != NULL".
inline SENTLIST_API list_elem *list_rend(SENTLIST_LIST *list);

/// The head sentinel (the same element as list_rend). Checks "list != NULL".
inline SENTLIST_API list_elem *list_head(SENTLIST_LIST *list);

/// The tail sentinel (the same element as list_end). Checks "list != NULL".
inline SENTLIST_API list_elem *list_tail(SENTLIST_LIST *list);

///@}

/// @name Insertion, removal and whole-list operations
/// Only links change: no operation allocates, frees or copies an element.
///@{

/// Links elem just ahead of before, overwriting elem's links unread; elem must not be in a list.
/// Checks "is_interior (before) || is_tail (before)", then "elem != NULL". Constant time.
inline SENTLIST_API void list_insert(list_elem *before, list_elem *elem);

/// Moves the run [first, last) out of its list to just ahead of before, in the same or another
/// list; before must not lie inside the run past first (not checked: telling takes a walk of the
/// run). Checks "is_interior (before) || is_tail (before)"; an empty run (first == last) then
/// returns unchecked; otherwise last steps back to the run's final element through list_prev
/// ("is_interior (elem) || is_tail (elem)") and "is_interior (first)", "is_interior (last)" are
/// checked. A run spliced to its own place, ahead of first or of last, stays as it was. Constant
/// time, whatever the run's length.
SENTLIST_API void list_splice(list_elem *before, list_elem *first, list_elem *last);

/// Links elem in as the first element: list_insert (list_begin (list), elem). Constant time.
inline SENTLIST_API void list_push_front(SENTLIST_LIST *list, list_elem *elem);

/// Links elem in as the last element: list_insert (list_end (list), elem). Constant time.
inline SENTLIST_API void list_push_back(SENTLIST_LIST *list, list_elem *elem);

/// Unlinks elem and returns the element that followed it; elem keeps its own old links and stays
/// its owner's. Checks "is_interior (elem)". Constant time.
inline SENTLIST_API list_elem *list_remove(list_elem *elem);

/// Unlinks the first element and returns it. Checks "list != NULL", "!list_empty (list)".
/// Constant time.
inline SENTLIST_API list_elem *list_pop_front(SENTLIST_LIST *list);

/// Unlinks the last element and returns it. Checks "list != NULL", "!list_empty (list)".
/// Constant time.
inline SENTLIST_API list_elem *list_pop_back(SENTLIST_LIST *list);

/// The first element. Checks "list != NULL", then "!list_empty (list)". Constant time.
inline SENTLIST_API list_elem *list_front(SENTLIST_LIST *list);

/// The last element. Checks "list != NULL", then "!list_empty (list)". Constant time.
inline SENTLIST_API list_elem *list_back(SENTLIST_LIST *list);

/// The number of elements, counted by walking the list, which keeps no count: linear.
/// Checks "list != NULL".
SENTLIST_API uint64_t list_size(SENTLIST_LIST *list);

/// Whether list holds no element. Checks "list != NULL". Constant time.
inline SENTLIST_API bool list_empty(SENTLIST_LIST *list);

/// Reverses the order of the elements in place; the sentinels stay the same two records.
/// Checks "list != NULL". Linear.
SENTLIST_API void list_reverse(SENTLIST_LIST *list);

///@}

/// @name Sorting
///@{

/// Sorts list in place and stably by less, a strict ordering (aux is handed to every call):
/// a bottom-up natural merge sort that only relinks elements. Never allocates, copies or
/// recurses; constant extra memory. Checks "list != NULL", then "less != NULL". Before each
/// merge it rescans both runs, "is_sorted (a0, a1b0, less, aux)" and
/// "is_sorted (a1b0, b1, less, aux)", and once the passes are over it checks the result,
/// "is_sorted (list_begin (list), list_end (list), less, aux)". With a strict ordering none of
/// these three fails; with a predicate whose answers change between calls any of them may, the
/// rescans most often. O(n log n) calls of less: a sorted list of n elements costs exactly
/// 2 (n - 1), two walks; with any predicate the sort ends after at most about log2 (n) + 2 passes.
SENTLIST_API void list_sort(SENTLIST_LIST *list, list_less_cb *less, void *aux);

/// Sorts list in place and stably by less, a strict ordering (aux is handed to every call), as
/// list_sort does, in fewer calls and less time: the sort to choose for speed, where list_sort is
/// the one whose every pass and call is laid down. Only links change; it never allocates, copies
/// or recurses, and needs a fixed amount of stack whatever the length.
/// Checks "list != NULL", then "less != NULL". A list that is not one run is checked as the last
/// merge puts it back between the sentinels, each element against the one before it,
/// "is_sorted (list_begin (list), list_end (list), less, aux)", after it has been rearranged: a
/// predicate that is not a strict ordering ends the process there rather than leave a wrong
/// order. A list that is one run by less's answers (non-descending, or descending, which is
/// reversed, equal neighbours kept in their order) is checked by its scan alone: under a predicate
/// that calls equal elements less, equal elements read as strictly descending, and such a list
/// ([1, 1], [3, 2, 2, 1]) is reversed and the process goes on.
/// Costs: a list that is one non-descending or strictly descending run takes n - 1 calls of less
/// and about half a walk (it is scanned from both ends at once, and reversed as it is scanned), a
/// descending one with equal neighbours one call more for each; any other, O(n log n) calls, the
/// fewer the fewer and longer its runs, about n log2 (n) on random order, the check included.
/// less must not throw: the list is in pieces while the sort runs (the C++ layer's sort puts them
/// back).
SENTLIST_API void list_sort_fast(SENTLIST_LIST *list, list_less_cb *less, void *aux);

///@}

/// @name Ordered insertion, duplicates and extremes
/// Single linear walks that call less (a strict ordering, aux handed to every call unchanged);
/// none allocates, frees or copies.
///@{

/// Links elem in ahead of the first element strictly greater than it. On a list sorted by less
/// that is after every element not greater than elem, so the list stays sorted; on an unsorted
/// list it is only ahead of the first greater one (4 into 5, 1, 9, 0 goes first). Checks
/// "list != NULL", "elem != NULL", "less != NULL". Linear: one call of less per element passed,
/// and one more unless elem goes last.
SENTLIST_API void list_insert_ordered(SENTLIST_LIST *list, list_elem *elem, list_less_cb *less,
                                      void *aux);

/// Removes neighbouring duplicates: of each run of consecutive equal elements only the first
/// stays; the others go, in order, to the back of dup_list, or are merely unlinked when dup_list is
/// null. dup_list must be null or an initialised list other than list: duplicates appended to the
/// list being walked would be met again, and the walk need not end. Checks "list != NULL",
/// "less != NULL", "dup_list != list". Linear: at most two calls of less per neighbouring pair.
SENTLIST_API void list_unique(SENTLIST_LIST *list, SENTLIST_LIST *dup_list, list_less_cb *less,
                              void *aux);

/// The first of the greatest elements, or list_end (list) when list is empty.
/// Checks "list != NULL", then "less != NULL". Linear: one call of less per element after the
/// first.
SENTLIST_API list_elem *list_max(SENTLIST_LIST *list, list_less_cb *less, void *aux);

/// The first of the least elements, or list_end (list) when list is empty.
/// Checks "list != NULL", then "less != NULL". Linear: one call of less per element after the
/// first.
SENTLIST_API list_elem *list_min(SENTLIST_LIST *list, list_less_cb *less, void *aux);
///@}
/// @}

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
#endif

#endif
