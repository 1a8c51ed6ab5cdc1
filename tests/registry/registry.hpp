// A registry at namespace scope that the initialisers of other translation units add to: it
// must be ready before any of them runs, whichever order the units are linked in.
#ifndef TESTS_REGISTRY_REGISTRY_HPP
#define TESTS_REGISTRY_REGISTRY_HPP

#include "list/sentlist.hpp"

struct plugin {
  const char *name;
  sentlist::link link;
};

extern sentlist::list_of<&plugin::link> plugins;

#endif
