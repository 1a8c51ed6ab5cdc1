// An intrusive doubly linked list with two sentinels.
//
// A record that can be listed embeds a list_elem by value; a list is a pair of sentinel elements,
// head and tail, with the records' elements chained between them. The library never allocates,
// copies or frees anything: it only rewrites the two links of the elements it is handed, and the
// records stay owned by whoever created them. To get from an element back to its record, subtract
// the offset of the embedded field; the C++ layer, list/sentlist.hpp, does that in one checked
// place and shows a list as a range of records.
//
// Ranges [first, last) run from first up to but not including last along the next links; last
// must be reachable from first.
//
// Every operation checks its preconditions before it reads or changes anything else. A violated
// precondition flushes standard output, writes "assertion `<condition>' failed." to it (no line
// end) and ends the process with status -1; each operation below names the conditions it checks,
// in the order it checks them. A list and its elements must not be used from two threads at once.
//
// The constant-time operations are inline, with the same checks; each still has one address.
// Every name the header declares is prefixed (list_, SENTLIST_) except the records list and
// list_elem and the check ASSERT; a program with an ASSERT of its own defines SENTLIST_NO_ASSERT
// before including this header, which then leaves ASSERT alone (only the library's own sources
// need it).
#ifndef LIST_LIST_HPP
#define LIST_LIST_HPP

#include <cstdint>

#define SENTLIST_VERSION_MAJOR 1
#define SENTLIST_VERSION_MINOR 1
#define SENTLIST_VERSION_PATCH 0

// What a shared build of the library exports; it hides everything else.
#if defined(__GNUC__)
#define SENTLIST_API __attribute__((visibility("default")))
#define SENTLIST_COLD __attribute__((cold))
#define SENTLIST_UNLIKELY(condition) __builtin_expect(static_cast<bool>(condition), 0)
#else
#define SENTLIST_API
#define SENTLIST_COLD
#define SENTLIST_UNLIKELY(condition) (condition)
#endif

// One link of a list. A head sentinel has a null prev, a tail sentinel a null next, an interior
// element (one between the sentinels, or one that was removed and kept its old links) neither.
struct list_elem {
  list_elem *prev;
  list_elem *next;
};

// A list: its two sentinels, and nothing else (no count, no owner). It cannot be copied, moved
// or assigned: the first and last elements point at the sentinels' own addresses, so a copy
// would be a list whose ends lie in another.
struct list {
  list_elem head;
  list_elem tail;

  list() = default;
  list(const list &) = delete;
  list &operator=(const list &) = delete;
};

// A caller's strict ordering: true when a orders strictly before b, false for equal elements.
// aux is the caller's own pointer, handed through unchanged; the library never reads it.
using list_less_cb = bool(const list_elem *a, const list_elem *b, void *aux);

// Ends the process on a violated precondition: flushes standard output, writes
// "assertion `condition' failed." and exits with status -1. Used through ASSERT.
// Standard output is flushed, and the message written to file descriptor 1 directly, so that it
// is not lost when stdout is wide-oriented. A check that fails while one is being reported
// (in the flush hook, say) ends the process with the first message.
[[noreturn]] SENTLIST_API SENTLIST_COLD void list_assertion_failed(const char *condition);

// For a program that buffers standard output itself: flush is called before an assertion
// message is written, so that the message follows everything written before it. Null at first;
// the hook is cleared before it is called, so it runs at most once.
SENTLIST_API void list_set_assertion_flush(void (*flush)());

// The precondition check: when condition is false, ends the process reporting text, the
// condition as the manual spells it (kept as a literal so that reformatting cannot change it).
#if !defined(SENTLIST_NO_ASSERT)
#define ASSERT(condition, text) ((condition) ? static_cast<void>(0) : list_assertion_failed(text))
#endif

// What the inline operations below share; not part of the interface.
namespace sentlist_detail {

// The kind of an element, told from its own two links; all three are false for a null pointer.
inline bool is_head(const list_elem *elem) {
  return elem != nullptr && elem->prev == nullptr && elem->next != nullptr;
}

inline bool is_interior(const list_elem *elem) {
  return elem != nullptr && elem->prev != nullptr && elem->next != nullptr;
}

inline bool is_tail(const list_elem *elem) {
  return elem != nullptr && elem->prev != nullptr && elem->next == nullptr;
}

inline void check(bool condition, const char *text) {
  if (SENTLIST_UNLIKELY(!condition)) {
    list_assertion_failed(text);
  }
}

} // namespace sentlist_detail

// ---- Elements, lists and traversal ----
// All constant time; none allocates, frees, copies or changes anything.

// Makes list empty, forgetting whatever it held (their links stay as they were).
// Checks "list != NULL". Constant time; writes only the sentinels.
SENTLIST_API void list_init(::list *list);

// The first element, or the tail sentinel when list is empty. Checks "list != NULL".
inline SENTLIST_API list_elem *list_begin(::list *list);

// The element after elem; from the head sentinel, the first element.
// Checks "is_head (elem) || is_interior (elem)".
inline SENTLIST_API list_elem *list_next(list_elem *elem);

// The tail sentinel, where forward iteration stops. Checks "list != NULL".
inline SENTLIST_API list_elem *list_end(::list *list);

// The last element, or the head sentinel when list is empty. Checks "list != NULL".
inline SENTLIST_API list_elem *list_rbegin(::list *list);

// The element before elem; from the tail sentinel, the last element.
// Checks "is_interior (elem) || is_tail (elem)".
inline SENTLIST_API list_elem *list_prev(list_elem *elem);

// The head sentinel, where backward iteration stops. Checks "list != NULL".
inline SENTLIST_API list_elem *list_rend(::list *list);

// The head sentinel (the same element as list_rend). Checks "list != NULL".
inline SENTLIST_API list_elem *list_head(::list *list);

// The tail sentinel (the same element as list_end). Checks "list != NULL".
inline SENTLIST_API list_elem *list_tail(::list *list);

// ---- Insertion, removal and whole-list operations ----
// Only links change: no operation allocates, frees or copies an element.

// Links elem just ahead of before, overwriting elem's links unread; elem must not be in a list.
// Checks "is_interior (before) || is_tail (before)", then "elem != NULL". Constant time.
inline SENTLIST_API void list_insert(list_elem *before, list_elem *elem);

// Moves the run [first, last) out of its list to just ahead of before, in the same or another
// list; before must not lie inside the run. Checks "is_interior (before) || is_tail (before)"; an
// empty run (first == last) then returns unchecked; otherwise last steps back to the run's final
// element through list_prev ("is_interior (elem) || is_tail (elem)") and "is_interior (first)",
// "is_interior (last)" are checked. Constant time, whatever the run's length.
SENTLIST_API void list_splice(list_elem *before, list_elem *first, list_elem *last);

// Links elem in as the first element: list_insert (list_begin (list), elem). Constant time.
inline SENTLIST_API void list_push_front(::list *list, list_elem *elem);

// Links elem in as the last element: list_insert (list_end (list), elem). Constant time.
inline SENTLIST_API void list_push_back(::list *list, list_elem *elem);

// Unlinks elem and returns the element that followed it; elem keeps its own old links and stays
// its owner's. Checks "is_interior (elem)". Constant time.
inline SENTLIST_API list_elem *list_remove(list_elem *elem);

// Unlinks the first element and returns it. Checks "list != NULL", "!list_empty (list)".
// Constant time.
inline SENTLIST_API list_elem *list_pop_front(::list *list);

// Unlinks the last element and returns it. Checks "list != NULL", "!list_empty (list)".
// Constant time.
inline SENTLIST_API list_elem *list_pop_back(::list *list);

// The first element. Checks "list != NULL", then "!list_empty (list)". Constant time.
inline SENTLIST_API list_elem *list_front(::list *list);

// The last element. Checks "list != NULL", then "!list_empty (list)". Constant time.
inline SENTLIST_API list_elem *list_back(::list *list);

// The number of elements, counted by walking the list, which keeps no count: linear.
// Checks "list != NULL".
SENTLIST_API std::uint64_t list_size(::list *list);

// Whether list holds no element. Checks "list != NULL". Constant time.
inline SENTLIST_API bool list_empty(::list *list);

// Reverses the order of the elements in place; the sentinels stay the same two records.
// Checks "list != NULL". Linear.
SENTLIST_API void list_reverse(::list *list);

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
SENTLIST_API void list_sort(::list *list, list_less_cb *less, void *aux);

// ---- Ordered insertion, duplicates and extremes ----
// Single linear walks that call less (a strict ordering, aux handed to every call unchanged);
// none allocates, frees or copies.

// Links elem in ahead of the first element strictly greater than it. On a list sorted by less
// that is after every element not greater than elem, so the list stays sorted; on an unsorted
// list it is only ahead of the first greater one (4 into 5, 1, 9, 0 goes first). Checks
// "list != NULL", "elem != NULL", "less != NULL". Linear: one call of less per element passed,
// and one more unless elem goes last.
SENTLIST_API void list_insert_ordered(::list *list, list_elem *elem, list_less_cb *less, void *aux);

// Removes neighbouring duplicates: of each run of consecutive equal elements only the first
// stays; the others go, in order, to the back of dup_list, or are merely unlinked when dup_list is
// null. dup_list must be null or an initialised list other than list: duplicates appended to the
// list being walked would be met again, and the walk need not end. Checks "list != NULL",
// "less != NULL", "dup_list != list". Linear: at most two calls of less per neighbouring pair.
SENTLIST_API void list_unique(::list *list, ::list *dup_list, list_less_cb *less, void *aux);

// The first of the greatest elements, or list_end (list) when list is empty.
// Checks "list != NULL", then "less != NULL". Linear: one call of less per element after the
// first.
SENTLIST_API list_elem *list_max(::list *list, list_less_cb *less, void *aux);

// The first of the least elements, or list_end (list) when list is empty.
// Checks "list != NULL", then "less != NULL". Linear: one call of less per element after the
// first.
SENTLIST_API list_elem *list_min(::list *list, list_less_cb *less, void *aux);

// ---- The inline operations ----
// Each checks exactly as the manual above says; the failure path is out of line and cold.

inline list_elem *list_begin(::list *list) {
  sentlist_detail::check(list != nullptr, "list != NULL");
  return list->head.next;
}

inline list_elem *list_next(list_elem *elem) {
  sentlist_detail::check(sentlist_detail::is_head(elem) || sentlist_detail::is_interior(elem),
                         "is_head (elem) || is_interior (elem)");
  return elem->next;
}

inline list_elem *list_end(::list *list) {
  sentlist_detail::check(list != nullptr, "list != NULL");
  return &list->tail;
}

inline list_elem *list_rbegin(::list *list) {
  sentlist_detail::check(list != nullptr, "list != NULL");
  return list->tail.prev;
}

inline list_elem *list_prev(list_elem *elem) {
  sentlist_detail::check(sentlist_detail::is_interior(elem) || sentlist_detail::is_tail(elem),
                         "is_interior (elem) || is_tail (elem)");
  return elem->prev;
}

inline list_elem *list_rend(::list *list) {
  sentlist_detail::check(list != nullptr, "list != NULL");
  return &list->head;
}

inline list_elem *list_head(::list *list) {
  sentlist_detail::check(list != nullptr, "list != NULL");
  return &list->head;
}

inline list_elem *list_tail(::list *list) {
  sentlist_detail::check(list != nullptr, "list != NULL");
  return &list->tail;
}

inline void list_insert(list_elem *before, list_elem *elem) {
  sentlist_detail::check(sentlist_detail::is_interior(before) || sentlist_detail::is_tail(before),
                         "is_interior (before) || is_tail (before)");
  sentlist_detail::check(elem != nullptr, "elem != NULL");
  elem->prev = before->prev;
  elem->next = before;
  before->prev->next = elem;
  before->prev = elem;
}

inline void list_push_front(::list *list, list_elem *elem) {
  list_insert(list_begin(list), elem);
}

inline void list_push_back(::list *list, list_elem *elem) {
  list_insert(list_end(list), elem);
}

inline list_elem *list_remove(list_elem *elem) {
  sentlist_detail::check(sentlist_detail::is_interior(elem), "is_interior (elem)");
  elem->prev->next = elem->next;
  elem->next->prev = elem->prev;
  return elem->next;
}

inline list_elem *list_pop_front(::list *list) {
  list_elem *front = list_front(list);
  list_remove(front);
  return front;
}

inline list_elem *list_pop_back(::list *list) {
  list_elem *back = list_back(list);
  list_remove(back);
  return back;
}

inline list_elem *list_front(::list *list) {
  sentlist_detail::check(!list_empty(list), "!list_empty (list)");
  return list->head.next;
}

inline list_elem *list_back(::list *list) {
  sentlist_detail::check(!list_empty(list), "!list_empty (list)");
  return list->tail.prev;
}

inline bool list_empty(::list *list) {
  return list_begin(list) == list_end(list);
}

#endif
