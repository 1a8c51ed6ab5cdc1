// The registry and the program that reads it. Ends with status 0 when every plugin that other
// units enrolled while they were initialised is in it.
#include "registry.hpp"

#include <cstdio>
#include <cstring>

#if __cplusplus >= 202002L
constinit
#endif
    sentlist::list_of<&plugin::link>
        plugins;

int main() {
  const char *names[] = {"first", "second"};
  bool as_enrolled = plugins.size() == 2;
  for (const plugin &p : plugins) {
    std::printf("%s\n", p.name);
    as_enrolled = as_enrolled && std::strcmp(p.name, names[&p == &plugins.front() ? 0 : 1]) == 0;
  }
  plugins.clear(); // its records go with their unit, in either order
  return as_enrolled ? 0 : 1;
}
