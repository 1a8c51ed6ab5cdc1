// Mistakes that must not compile. Built once as it stands, which must succeed, and once with
// each MISTAKE_... defined, which must fail with the diagnostic that explains it.
#include "list/sentlist.hpp"

#include <vector>

namespace {

struct item {
  int key;
  list_elem elem;
};

struct listed {
  sentlist::link link;
};

// Where listed lies in a shape depends on the most derived class: no fixed offset.
struct shape : virtual listed {
  int sides;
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
#elif defined(MISTAKE_NULL_MEMBER)
  constexpr sentlist::link listed::*none = nullptr;
  sentlist::list_of<none> nothing;
#elif defined(MISTAKE_NULL_MEMBER_RECORD_OF)
  constexpr list_elem item::*none = nullptr;
  sentlist::record_of<none>(const_link);
#elif defined(MISTAKE_VIRTUAL_BASE)
  sentlist::list_of<&listed::link, shape> shapes;
#elif defined(MISTAKE_NOT_DERIVED)
  sentlist::list_of<&listed::link, item> shapes;
#elif defined(MISTAKE_VIEW_VIRTUAL_BASE)
  sentlist::view<&listed::link, shape> shapes(a);
#elif defined(MISTAKE_VIEW_NOT_DERIVED)
  sentlist::view<&listed::link, item> shapes(a);
#elif defined(MISTAKE_MUTATE_CONST_LIST)
  const sentlist::list_of<&item::elem> &seen = items;
  seen.push_back(one);
#elif defined(MISTAKE_CONST_LIST_RECORD)
  const sentlist::list_of<&item::elem> &seen = items;
  seen.front().key = 2;
#elif defined(MISTAKE_CONST_ITERATOR_LINK)
  sentlist::list_of<&item::elem>::const_iterator at = items.cbegin();
  at.elem()->next = nullptr;
#elif defined(MISTAKE_CONST_ITERATOR_TO_MUTABLE)
  sentlist::list_of<&item::elem>::iterator at = items.iterator_to(static_cast<const item &>(one));
#elif defined(MISTAKE_CONST_RECORD)
  sentlist::record_of<&item::elem>(const_link)->key = 2;
#endif
  return sentlist::record_of<&item::elem>(const_link)->key == 1 && items.empty() ? 0 : 1;
}
