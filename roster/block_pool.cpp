#include "block_pool.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <new>

#include <malloc.h>
#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define ROSTER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROSTER_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ROSTER_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define ROSTER_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define ROSTER_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define ROSTER_POISON(address, size) static_cast<void>(0)
#define ROSTER_UNPOISON(address, size) static_cast<void>(0)
#endif

// valgrind's client requests are made only when running under it; without its headers the pool
// is simply not announced to it.
#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
#define RUNNING_ON_VALGRIND 0
#define VALGRIND_MALLOCLIKE_BLOCK(address, size, redzone, zeroed) static_cast<void>(0)
#define VALGRIND_FREELIKE_BLOCK(address, redzone) static_cast<void>(0)
#define VALGRIND_MAKE_MEM_NOACCESS(address, size) static_cast<void>(0)
#define VALGRIND_MAKE_MEM_DEFINED(address, size) static_cast<void>(0)
#define VALGRIND_MAKE_MEM_UNDEFINED(address, size) static_cast<void>(0)
#endif

#if !defined(NDEBUG) || defined(ROSTER_ADDRESS_SANITIZER)
constexpr bool checked_build = true;
#else
constexpr bool checked_build = false;
#endif

// A slab's header; its blocks follow it in the same allocation.
struct block_pool::slab {
  slab *older;
  std::size_t capacity;
  unsigned char *blocks() {
    return reinterpret_cast<unsigned char *>(this + 1);
  }
};

namespace {

[[noreturn]] void pool_failure(const char *what) {
  std::fprintf(stderr, "roster: block pool: %s\n", what);
  std::abort();
}

// A large slab is filled from its start in one sweep: in pages of 2 MiB it costs a few hundred
// page faults rather than thousands. Only advice: the system may decline it.
void advise_huge_pages(void *memory, std::size_t bytes) {
  constexpr std::size_t huge_page = std::size_t{2} << 20;
  const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(memory) % huge_page;
  const std::size_t skipped = misalignment == 0 ? 0 : huge_page - misalignment;
  if (bytes > skipped && (bytes - skipped) / huge_page != 0) {
    madvise(static_cast<char *>(memory) + skipped, (bytes - skipped) / huge_page * huge_page,
            MADV_HUGEPAGE);
  }
}

} // namespace

block_pool::slab_sizes block_pool::default_sizes() {
  // Small slabs where every slab size must be reached by tests of a few thousand students;
  // large ones otherwise: a small roster stays small, and a large one takes its memory in a
  // few large pieces rather than in hundreds of small ones.
  if (checked_build || RUNNING_ON_VALGRIND != 0) {
    return {64, 512};
  }
  return {4096, std::size_t{1} << 19};
}

block_pool::block_pool(slab_sizes sizes, memory_source source)
    : sizes_(sizes), source_(source), under_valgrind_(RUNNING_ON_VALGRIND != 0),
      checking_(checked_build || under_valgrind_), instrumented_(checking_) {}

block_pool::~block_pool() {
  if (checked_build && handed_out_ != 0) {
    std::fprintf(stderr, "roster: %zu memory blocks were never released\n", handed_out_);
    std::abort();
  }
  while (newest_ != nullptr) {
    slab *older = newest_->older;
    std::free(newest_);
    newest_ = older;
  }
}

void *block_pool::obtain_slowly() {
  unsigned char *given = nullptr;
  if (free_ != nullptr) {
    ROSTER_UNPOISON(free_, block_size);
    if (under_valgrind_) {
      VALGRIND_MAKE_MEM_DEFINED(&free_->next, sizeof(void *));
    }
    given = reinterpret_cast<unsigned char *>(free_);
    free_ = free_->next;
  } else {
    if (carve_at_ == carve_end_ && !add_slab()) {
      return nullptr;
    }
    given = carve_at_;
    carve_at_ += block_size;
  }
  if (checking_) {
    check_inside_a_slab(given);
  }
  ROSTER_UNPOISON(given, block_size);
  if (under_valgrind_) {
    VALGRIND_MALLOCLIKE_BLOCK(given, block_size, 0, 0);
  }
  ++handed_out_;
  return given;
}

void block_pool::release_instrumented(void *block) {
  if (checking_ && handed_out_ == 0) {
    pool_failure("a block was released that was not handed out");
  }
  auto *returned = static_cast<free_block *>(block);
  if (under_valgrind_) {
    VALGRIND_FREELIKE_BLOCK(returned, 0);
    VALGRIND_MAKE_MEM_UNDEFINED(&returned->next, sizeof(void *));
  }
  returned->next = free_;
  if (under_valgrind_) {
    VALGRIND_MAKE_MEM_NOACCESS(returned, block_size);
  }
  ROSTER_POISON(returned, block_size);
  free_ = returned;
  --handed_out_;
}

std::size_t block_pool::slab_count() const {
  std::size_t count = 0;
  for (const slab *at = newest_; at != nullptr; at = at->older) {
    ++count;
  }
  return count;
}

std::size_t block_pool::newest_slab_blocks() const {
  return newest_ == nullptr ? 0 : newest_->capacity;
}

// A new, larger slab, or a smaller one when that is all the memory left; false when not even
// the first size can be had. From a source that says so when memory is exhausted: operator new
// would throw, and with no memory left even the exception cannot be made.
bool block_pool::add_slab() {
  static_assert(sizeof(slab) % alignof(free_block) == 0, "the blocks follow the header aligned");
  static_assert(sizeof(free_block) <= block_size && block_size % alignof(free_block) == 0,
                "a free block holds the link to the next, and blocks stay aligned");
  std::size_t capacity = newest_ == nullptr
                             ? sizes_.first_blocks
                             : std::min(newest_->capacity * 2, sizes_.largest_blocks);
  void *memory = nullptr;
  for (;;) {
    memory = source_(sizeof(slab) + capacity * block_size);
    if (memory != nullptr || capacity <= sizes_.first_blocks) {
      break;
    }
    capacity /= 2;
  }
  if (memory == nullptr) {
    return false;
  }
  advise_huge_pages(memory, sizeof(slab) + capacity * block_size);
  slab *fresh = new (memory) slab{newest_, capacity};
  ROSTER_POISON(fresh->blocks(), capacity * block_size);
  if (under_valgrind_) {
    VALGRIND_MAKE_MEM_NOACCESS(fresh->blocks(), capacity * block_size);
  }
  newest_ = fresh;
  carve_at_ = fresh->blocks();
  carve_end_ = carve_at_ + capacity * block_size;
  return true;
}

// The slab's extent is what the allocator says it holds, not what the pool believes it asked
// for, so that a slab recorded larger than it is fails here too.
void block_pool::check_inside_a_slab(const unsigned char *start) const {
  for (slab *at = newest_; at != nullptr; at = at->older) {
    const unsigned char *first = at->blocks();
    const auto *end = reinterpret_cast<const unsigned char *>(at) + malloc_usable_size(at);
    if (start >= first && start + block_size <= end &&
        static_cast<std::size_t>(start - first) % block_size == 0) {
      return;
    }
  }
  pool_failure("a block handed out lies outside every slab");
}
