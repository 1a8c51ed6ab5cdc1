// Runs the roster's dialogue in-process on the fuzzer's bytes as input and checks that it ends
// with status 0, writes exactly the dialogue the oracle works out, and gives back every block
// of memory it took.
#include "roster/roster.hpp"
#include "support/memory_file.hpp"
#include "support/roster_oracle.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  memory_file in(input);
  memory_file out;
  std::size_t unreleased = 0;
  int status = run_roster(in.fd(), out.fd(), &unreleased);
  if (status != 0) {
    std::fprintf(stderr, "the dialogue ended with status %d\n", status);
    std::abort();
  }
  if (unreleased != 0) {
    std::fprintf(stderr, "the dialogue left %zu memory blocks unreleased\n", unreleased);
    std::abort();
  }
  if (out.contents() != roster_oracle::dialogue(input)) {
    std::fprintf(stderr, "the dialogue differs from what the input asks for\n");
    std::abort();
  }
  return 0;
}
