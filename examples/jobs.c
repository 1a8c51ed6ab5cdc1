/* The list library from C: print jobs queued by priority with list_insert_ordered, an urgent
 * queue spliced in front in constant time, finished jobs removed while walking, and the longest
 * job found with a predicate whose aux says what to compare. */
#include "list/list.hpp"

#include <stddef.h>
#include <stdio.h>

struct job {
  const char *name;
  int priority; /* 1 goes first */
  int pages;
  list_elem link; /* chains the job into one queue at a time */
};

/* From a link back to its job: subtract the link's offset within the record. */
static const struct job *job_of(const list_elem *elem) {
  return (const struct job *)(const void *)((const char *)elem - offsetof(struct job, link));
}

enum key { by_priority, by_pages };

/* aux is the caller's own: here it picks the key. */
static bool before(const list_elem *a, const list_elem *b, void *aux) {
  enum key key = *(const enum key *)aux;
  return key == by_priority ? job_of(a)->priority < job_of(b)->priority
                            : job_of(a)->pages < job_of(b)->pages;
}

static struct job jobs[] = {{"report", 2, 12, {NULL, NULL}}, {"poster", 3, 1, {NULL, NULL}},
                            {"letter", 1, 2, {NULL, NULL}},  {"thesis", 2, 180, {NULL, NULL}},
                            {"ticket", 1, 1, {NULL, NULL}},  {"flyer", 3, 4, {NULL, NULL}}};

static void print_queue(const char *what, list *queue) {
  list_elem *e;
  printf("%s:", what);
  for (e = list_begin(queue); e != list_end(queue); e = list_next(e)) {
    printf(" %s (%d, %dp)", job_of(e)->name, job_of(e)->priority, job_of(e)->pages);
  }
  printf("\n");
}

int main(void) {
  list queue;
  list urgent;
  enum key key = by_priority;
  list_elem *e;
  size_t i;

  list_init(&queue);
  list_init(&urgent);
  for (i = 0; i < sizeof jobs / sizeof jobs[0]; ++i) {
    list_insert_ordered(jobs[i].priority == 1 ? &urgent : &queue, &jobs[i].link, before, &key);
  }
  print_queue("queued", &queue);
  print_queue("urgent", &urgent);

  list_splice(list_begin(&queue), list_begin(&urgent), list_end(&urgent));
  print_queue("urgent first", &queue);

  /* Printing the one-page jobs: each is removed while walking, going on from its successor. */
  for (e = list_begin(&queue); e != list_end(&queue);) {
    e = job_of(e)->pages == 1 ? list_remove(e) : list_next(e);
  }
  print_queue("one-page jobs printed", &queue);

  key = by_pages;
  printf("longest: %s, %llu jobs left, last: %s\n", job_of(list_max(&queue, before, &key))->name,
         (unsigned long long)list_size(&queue), job_of(list_back(&queue))->name);
  list_sort(&queue, before, &key);
  print_queue("shortest first", &queue);
  return 0;
}
