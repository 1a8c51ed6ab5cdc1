// Runs the roster's dialogue in-process on the fuzzer's bytes as input and checks that it ends
// with status 0 and writes exactly the dialogue the oracle works out. Leaks are the sanitizer's
// to find.
#include "roster/roster.hpp"
#include "roster_oracle.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

void write_all(int fd, const std::string &bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote <= 0) {
      std::abort();
    }
    done += static_cast<std::size_t>(wrote);
  }
  lseek(fd, 0, SEEK_SET);
}

std::string read_all(int fd) {
  lseek(fd, 0, SEEK_SET);
  std::string bytes;
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<std::size_t>(got));
  }
  return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  int in = memfd_create("roster-input", 0);
  int out = memfd_create("roster-output", 0);
  if (in < 0 || out < 0) {
    std::abort();
  }
  write_all(in, input);
  int status = run_roster(in, out);
  std::string output = read_all(out);
  close(in);
  close(out);
  if (status != 0) {
    std::fprintf(stderr, "the dialogue ended with status %d\n", status);
    std::abort();
  }
  if (output != roster_oracle::dialogue(input)) {
    std::fprintf(stderr, "the dialogue differs from what the input asks for\n");
    std::abort();
  }
  return 0;
}
