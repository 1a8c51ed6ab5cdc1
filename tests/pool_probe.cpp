// Reads a byte of a block the roster's pool has not handed out yet, and says so: to valgrind an
// invalid read, since a fresh slab stays inaccessible until its blocks are carved. Run under
// ROSTER_WRAPPER by block_pool_test.
#include "roster/block_pool.hpp"

#include <cstdio>

int main() {
  block_pool pool;
  auto *first = static_cast<unsigned char *>(pool.obtain());
  if (first == nullptr) {
    return 1;
  }
  volatile unsigned char next_block = first[block_pool::block_size];
  static_cast<void>(next_block);
  pool.release(first);
  std::puts("read a block not yet carved");
  return 0;
}
