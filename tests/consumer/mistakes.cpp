// Mistakes that must not compile. Built once as it stands, which must succeed, and once with
// each MISTAKE_... defined, which must fail with the diagnostic that explains it.
#include "list/sentlist.hpp"

#include <vector>

namespace {

struct item {
  int key;
  list_elem elem;
};

struct with_virtual {
  virtual ~with_virtual() = default;
  list_elem elem;
};

} // namespace

int main() {
  list a;
  list_init(&a);
  item one{1, {}};
  list_push_back(&a, &one.elem);
  const list_elem *const_link = &one.elem;
  sentlist::list_of<&item::elem> items;
#if defined(MISTAKE_COPY_LIST)
  list b = a; // its ends would lie in a
#elif defined(MISTAKE_ASSIGN_LIST)
  list b;
  b = a;
#elif defined(MISTAKE_VECTOR_OF_LISTS)
  std::vector<list> lists(1);
  lists.push_back(list()); // growing would move every list
#elif defined(MISTAKE_COPY_LIST_OF)
  sentlist::list_of<&item::elem> copy = items;
#elif defined(MISTAKE_WRONG_MEMBER)
  sentlist::view<&item::key> keys(a);
#elif defined(MISTAKE_NOT_STANDARD_LAYOUT)
  list_elem *link = nullptr;
  sentlist::record_of<&with_virtual::elem>(link);
#elif defined(MISTAKE_CONST_RECORD)
  sentlist::record_of<&item::elem>(const_link)->key = 2;
#endif
  return sentlist::record_of<&item::elem>(const_link)->key == 1 && items.empty() ? 0 : 1;
}
