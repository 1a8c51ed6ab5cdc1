// A C++ unit of the same program: its compiler emits its own copies of the inline operations it
// does not inline, which must merge with the library's into one definition each.
#include "operations.h"

#define ADDRESS(name) reinterpret_cast<operation>(&(name)),

void addresses_in_cxx_unit(operation *table) {
  const operation addresses[] = {INLINE_OPERATIONS(ADDRESS)};
  for (int i = 0; i < INLINE_OPERATION_COUNT; ++i) {
    table[i] = addresses[i];
  }
}
