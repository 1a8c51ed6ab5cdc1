// Reads a byte of a block the roster's pool has not handed out yet, then one of a block it took
// back, saying before each which it reads: to valgrind both are invalid reads, since a fresh
// slab stays inaccessible until its blocks are carved and a released block is inaccessible
// again, its link to the next free block included. Run under ROSTER_WRAPPER by block_pool_test.
#include "roster/block_pool.hpp"

#include <cstdio>

namespace {

void read_a_byte(const char *what, const unsigned char *at) {
  std::printf("reading %s\n", what);
  std::fflush(stdout); // ahead of what valgrind says about the read
  volatile unsigned char seen = *at;
  static_cast<void>(seen);
}

} // namespace

int main() {
  block_pool pool;
  auto *first = static_cast<unsigned char *>(pool.obtain());
  if (first == nullptr) {
    return 1;
  }
  read_a_byte("a block not yet carved", first + block_pool::block_size);
  pool.release(first);
  read_a_byte("a released block", first);
  std::puts("done");
  return 0;
}
