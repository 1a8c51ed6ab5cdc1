/* The addresses of the inline operations as each unit of a program sees them: one table from
 * each C unit and one from a C++ unit, to be compared. */
#ifndef SENTLIST_TESTS_C_INTERFACE_OPERATIONS_H
#define SENTLIST_TESTS_C_INTERFACE_OPERATIONS_H

#include "list/list.hpp"

#define INLINE_OPERATIONS(X)                                                                       \
  X(list_begin)                                                                                    \
  X(list_next)                                                                                     \
  X(list_end)                                                                                      \
  X(list_rbegin)                                                                                   \
  X(list_prev)                                                                                     \
  X(list_rend)                                                                                     \
  X(list_head)                                                                                     \
  X(list_tail)                                                                                     \
  X(list_insert)                                                                                   \
  X(list_push_front)                                                                               \
  X(list_push_back)                                                                                \
  X(list_remove)                                                                                   \
  X(list_pop_front)                                                                                \
  X(list_pop_back)                                                                                 \
  X(list_front)                                                                                    \
  X(list_back)                                                                                     \
  X(list_empty)

#define INLINE_OPERATION_COUNT 17

typedef void (*operation)(void);

#if defined(__cplusplus)
extern "C" {
#endif

/* Each fills table with the addresses of the operations in the order above. */
void addresses_in_main_unit(operation *table);
void addresses_in_other_c_unit(operation *table);
void addresses_in_cxx_unit(operation *table);

/* Walks list from another C unit: the calls there need the operations' one definition. */
int count_in_other_c_unit(list *list);

#if defined(__cplusplus)
}
#endif

#endif
