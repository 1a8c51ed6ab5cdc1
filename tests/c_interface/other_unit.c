/* A second C unit that calls the inline operations: two C units must not both define them. */
#include "operations.h"

#define ADDRESS(name) (operation)(&name),

void addresses_in_other_c_unit(operation *table) {
  const operation addresses[] = {INLINE_OPERATIONS(ADDRESS)};
  int i;
  for (i = 0; i < INLINE_OPERATION_COUNT; ++i) {
    table[i] = addresses[i];
  }
}

int count_in_other_c_unit(list *list) {
  int count = 0;
  list_elem *e;
  for (e = list_begin(list); e != list_end(list); e = list_next(e)) {
    ++count;
  }
  return count;
}
