// A program of another project that spells the headers as installed, <sentlist/list/...>, and
// sees nothing of the library's source tree but those headers.
#include <sentlist/list/list.hpp>
#include <sentlist/list/sentlist.hpp>

#include <cstdio>

#if __has_include("roster/roster.hpp")
#error "the roster's sources are includable"
#endif
#if __has_include("support/process.hpp")
#error "the tests' helpers are includable"
#endif
#if __has_include("tests/support/process.hpp")
#error "the tests are includable"
#endif
#if __has_include("bench/sort_keys.hpp")
#error "the benchmarks are includable"
#endif
#if __has_include(<sentlist/list/list.cpp>)
#error "the library's sources are includable"
#endif
#if __has_include("list/list.cpp")
#error "the library's sources are includable"
#endif

namespace {

struct number {
  int value;
  list_elem elem;
};

} // namespace

int main() {
  number numbers[] = {{2, {}}, {1, {}}};
  sentlist::list_of<&number::elem> l;
  for (number &n : numbers) {
    l.push_back(n);
  }
  l.sort([](const number &a, const number &b) { return a.value < b.value; });
  const bool sorted = l.front().value == 1 && l.back().value == 2;
  std::printf("namespaced consumer: %s\n", sorted ? "sorted" : "NOT sorted");
  return sorted ? 0 : 1;
}
