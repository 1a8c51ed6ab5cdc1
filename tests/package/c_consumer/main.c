/* A C program of another project using the list library's C interface. */
#include "list/list.hpp"

#include <stddef.h>
#include <stdio.h>

/* Links three numbers on the stack into a list, sorts them through a plain C predicate and exits
   with 0 when a walk finds them ascending. */
struct number {
  int value;
  list_elem elem;
};

static int value_of(const list_elem *elem) {
  return ((const struct number *)(const void *)((const char *)elem - offsetof(struct number, elem)))
      ->value;
}

static bool less(const list_elem *a, const list_elem *b, void *aux) {
  (void)aux;
  return value_of(a) < value_of(b);
}

int main(void) {
  struct number numbers[] = {{3, {NULL, NULL}}, {1, {NULL, NULL}}, {2, {NULL, NULL}}};
  list l;
  list_elem *e;
  int previous = 0;
  int sorted = 1;
  size_t i;
  list_init(&l);
  for (i = 0; i < 3; ++i) {
    list_push_back(&l, &numbers[i].elem);
  }
  list_sort(&l, less, NULL);
  for (e = list_begin(&l); e != list_end(&l); e = list_next(e)) {
    /* previous starts at 0, below the smallest value, so the first comparison holds; an equal or
       smaller successor clears sorted for good. */
    sorted = sorted && value_of(e) > previous;
    previous = value_of(e);
  }
  printf("c consumer: %llu numbers, %s\n", (unsigned long long)list_size(&l),
         sorted ? "sorted" : "NOT SORTED");
  return sorted ? 0 : 1;
}
