// Decodes the fuzzer's bytes into operations on several lists and checks them against the model
// after each one.
#include "support/list_model.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  list_model lists;
  std::size_t at = 0;
  auto choose = [&](unsigned bound) -> unsigned { return at < size ? data[at++] % bound : 0; };
  while (at < size) {
    std::string diverged = lists.step(choose);
    if (!diverged.empty()) {
      std::fprintf(stderr, "diverged after %llu operations: %s\n",
                   static_cast<unsigned long long>(lists.operations_applied()), diverged.c_str());
      std::abort();
    }
  }
  return 0;
}
