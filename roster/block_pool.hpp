// Memory for the roster: blocks of one small fixed size, carved from large slabs and recycled.
//
// A scripted run makes and releases students by the million, each a record and an ID buffer of
// about the same size. Both come from one kind of block, carved from slabs and recycled through
// a free list: a fraction of the general allocator's cost, and a record lies next to its ID.
//
// To AddressSanitizer and valgrind each block is an allocation of its own: a block that is free
// or not yet handed out is poisoned, and valgrind is told of every block handed out and
// returned, so a use after release or a leaked block is reported as it would be on the heap.
// In a checked build (assertions or AddressSanitizer on) and under valgrind, the pool also
// checks that every block it hands out lies inside one of its slabs, and it starts and stops
// growing its slabs at small sizes, so that a test of a few thousand blocks reaches them all.
#ifndef ROSTER_BLOCK_POOL_HPP
#define ROSTER_BLOCK_POOL_HPP

#include <cstddef>
#include <cstdlib>

class block_pool {
public:
  // Every block holds this many bytes, aligned for a pointer.
  static constexpr std::size_t block_size = 24;

  // Slabs hold first_blocks at first and double with each new slab up to largest_blocks.
  struct slab_sizes {
    std::size_t first_blocks;
    std::size_t largest_blocks;
  };

  // Where slabs come from: malloc, or something that hands out memory as malloc does (null
  // when there is none, released with free).
  using memory_source = void *(*)(std::size_t bytes);

  // The sizes of this build: large slabs in a release build, small ones when checking.
  static slab_sizes default_sizes();

  explicit block_pool(slab_sizes sizes = default_sizes(), memory_source source = std::malloc);
  block_pool(const block_pool &) = delete;
  block_pool &operator=(const block_pool &) = delete;

  // Every slab goes back where it came from. A block still handed out is a leak: in a checked
  // build that ends the process here, with a message; under valgrind, told of every block, it
  // is reported as one.
  ~block_pool();

  // A block of block_size bytes, or null when no memory is left. A released block is reused
  // before a new one is carved; a new slab is taken when the newest is used up, and when its
  // size cannot be had, the largest smaller size that can (down to the first size). Inline for
  // a release build's common case; the checked and instrumented paths are out of line.
  void *obtain() {
    if (!instrumented_) {
      if (free_ != nullptr) {
        free_block *given = free_;
        free_ = given->next;
        ++handed_out_;
        return given;
      }
      if (carve_at_ != carve_end_) {
        unsigned char *given = carve_at_;
        carve_at_ += block_size;
        ++handed_out_;
        return given;
      }
    }
    return obtain_slowly();
  }

  // Takes back a block that obtain handed out.
  void release(void *block) {
    if (instrumented_) {
      release_instrumented(block);
      return;
    }
    auto *returned = static_cast<free_block *>(block);
    returned->next = free_;
    free_ = returned;
    --handed_out_;
  }

  // How many blocks are handed out and not yet released.
  std::size_t handed_out() const {
    return handed_out_;
  }

  // How many slabs the pool holds, and how many blocks the newest one has.
  std::size_t slab_count() const;
  std::size_t newest_slab_blocks() const;

private:
  struct slab;
  struct free_block {
    free_block *next;
  };

  void *obtain_slowly();
  void release_instrumented(void *block);
  bool add_slab();
  void check_inside_a_slab(const unsigned char *start) const;

  slab_sizes sizes_;
  memory_source source_;
  bool under_valgrind_;
  bool checking_;     // every block handed out is checked to lie inside a slab
  bool instrumented_; // checking, under valgrind or AddressSanitizer: every block on the slow path
  slab *newest_ = nullptr;
  unsigned char *carve_at_ = nullptr; // the newest slab's blocks not yet handed out
  unsigned char *carve_end_ = nullptr;
  free_block *free_ = nullptr;
  std::size_t handed_out_ = 0;
};

#endif
