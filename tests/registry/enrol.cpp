// Plugins that enrol themselves while their unit is initialised.
#include "registry.hpp"

namespace {

plugin first{"first", {}};
plugin second{"second", {}};

const bool enrolled = [] {
  plugins.push_back(first);
  plugins.push_back(second);
  return true;
}();

} // namespace
