/* A C program using the list library through list/list.hpp, built by each C compiler as C11 and
 * C17 with and without optimisation (so the inline operations are both inlined and called), with
 * a second C unit and a C++ unit in the same program, or with C units only (C_UNITS_ONLY).
 * "consumer fail" pops an empty list. */
#include "operations.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* Drives the list operations over six cities held in main, printing the lists as they change, then
   compares where each unit finds the inline operations. The links sit inside the cities, so moving
   a city between lists relinks it without a copy, and it must leave one list before it joins
   another. Each step works on what the one before it left, so their order decides the output. The
   exit status is 0 only if the addresses agree and a counted comparison ran. */
struct city {
  const char *name;
  int people; /* thousands */
  list_elem link;
};

/* Steps back from the link to the start of the city around it. The element must be a city's link:
   a list's head or tail has no city around it. */
static const struct city *city_of(const list_elem *elem) {
  return (const struct city *)(const void *)((const char *)elem - offsetof(struct city, link));
}

/* The operations differ in signature, so each address is cast to one pointer type, for comparing
   and not for calling. */
#define ADDRESS(name) (operation)(&name),

void addresses_in_main_unit(operation *table) {
  const operation addresses[] = {INLINE_OPERATIONS(ADDRESS)};
  int i;
  for (i = 0; i < INLINE_OPERATION_COUNT; ++i) {
    table[i] = addresses[i];
  }
}

/* aux must point to an int, which counts the calls; by_name ignores its aux and can be given NULL. */
static bool by_people(const list_elem *a, const list_elem *b, void *aux) {
  ++*(int *)aux;
  return city_of(a)->people < city_of(b)->people;
}

static bool by_name(const list_elem *a, const list_elem *b, void *aux) {
  (void)aux;
  return strcmp(city_of(a)->name, city_of(b)->name) < 0;
}

static void print(const char *what, list *cities) {
  list_elem *e;
  printf("%s:", what);
  for (e = list_begin(cities); e != list_end(cities); e = list_next(e)) {
    printf(" %s %d", city_of(e)->name, city_of(e)->people);
  }
  printf(" (%llu)\n", (unsigned long long)list_size(cities));
}

static void flushed(void) {
  printf("[flushed]\n");
}

int main(int argc, char **argv) {
  struct city cities[] = {{"Oslo", 709, {NULL, NULL}},   {"Bergen", 291, {NULL, NULL}},
                          {"Tromso", 77, {NULL, NULL}},  {"Bodo", 53, {NULL, NULL}},
                          {"Bergen", 285, {NULL, NULL}}, {"Alta", 21, {NULL, NULL}}};
  list north;
  list south;
  list dups;
  operation in_main[INLINE_OPERATION_COUNT];
  operation in_other[INLINE_OPERATION_COUNT];
  operation in_cxx[INLINE_OPERATION_COUNT];
  int calls = 0;
  int same = 0;
  int i;

  list_init(&north);
  list_init(&south);
  list_init(&dups);
  if (argc > 1 && strcmp(argv[1], "fail") == 0) {
    list_set_assertion_flush(flushed);
    printf("popping an empty list\n");
    list_pop_front(&north);
    printf("not reached\n");
    return 1;
  }

  for (i = 0; i < 6; ++i) {
    list_push_back(i < 2 || i == 4 ? &south : &north, &cities[i].link);
  }
  print("south", &south);
  print("north", &north);
  /* The run stops short of its last argument, so all of north moves: south becomes Oslo, Bergen,
     Bergen, Tromso, Bodo, Alta. */
  list_splice(list_end(&south), list_begin(&north), list_end(&north));
  print("spliced", &south);
  list_splice(list_begin(&south), list_begin(&south), list_end(&south));
  print("spliced to its own place", &south);
  printf("empty north: %s, counted from another unit: %d\n", list_empty(&north) ? "yes" : "no",
         count_in_other_c_unit(&south));

  list_sort(&south, by_people, &calls);
  print("by people", &south);
  printf("largest %s, smallest %s\n", city_of(list_max(&south, by_people, &calls))->name,
         city_of(list_min(&south, by_people, &calls))->name);
  list_sort_fast(&south, by_name, NULL);
  /* The sort has made the two Bergens neighbours, so one of them moves to dups, where the next
     insertion takes it from. */
  list_unique(&south, &dups, by_name, NULL);
  print("unique by name", &south);
  print("duplicates", &dups);
  list_insert_ordered(&south, list_pop_front(&dups), by_name, NULL);
  list_reverse(&south);
  print("reversed", &south);
  printf("front %s, back %s, after the head %s, before the tail %s\n",
         city_of(list_front(&south))->name, city_of(list_back(&south))->name,
         city_of(list_next(list_head(&south)))->name, city_of(list_prev(list_tail(&south)))->name);
  list_remove(&cities[0].link);
  list_insert(list_end(&south), list_pop_back(&south));
  list_push_front(&south, &cities[0].link);
  print("Oslo first", &south);

  addresses_in_main_unit(in_main);
  addresses_in_other_c_unit(in_other);
#if defined(C_UNITS_ONLY)
  addresses_in_other_c_unit(in_cxx); /* this build has no C++ unit */
#else
  addresses_in_cxx_unit(in_cxx);
#endif
  /* Without a C++ unit in_cxx repeats in_other, so the second comparison adds nothing and the
     count can still reach 17. */
  for (i = 0; i < INLINE_OPERATION_COUNT; ++i) {
    same += in_main[i] == in_other[i] && in_main[i] == in_cxx[i];
  }
  printf("one address each: %d of %d inline operations\n", same, INLINE_OPERATION_COUNT);
  return same == INLINE_OPERATION_COUNT && calls > 0 ? 0 : 1;
}
