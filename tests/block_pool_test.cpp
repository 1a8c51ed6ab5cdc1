// The roster's block pool on its own: blocks handed out and taken back, slabs as they grow and
// when memory runs out, and what the checkers see.
#include "roster/block_pool.hpp"
#include "support/process.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ADDRESS_SANITIZER 1
#endif
#endif

#if !defined(NDEBUG) || defined(TEST_ADDRESS_SANITIZER)
constexpr bool checked_build = true;
#else
constexpr bool checked_build = false;
#endif

namespace {

// A memory source that gives at most a budget in all and pieces of at most a largest size,
// and remembers every piece it gave.
struct rationed_memory {
  static inline std::size_t budget = 0;
  static inline std::size_t largest = 0;
  static inline std::vector<std::pair<std::uintptr_t, std::size_t>> given;

  static void reset(std::size_t total, std::size_t piece) {
    budget = total;
    largest = piece;
    given.clear();
  }

  static void *take(std::size_t bytes) {
    if (bytes > budget || bytes > largest) {
      return nullptr;
    }
    void *memory = std::malloc(bytes);
    if (memory != nullptr) {
      budget -= bytes;
      given.emplace_back(reinterpret_cast<std::uintptr_t>(memory), bytes);
    }
    return memory;
  }

  // Whether [block, block + block_size) lies inside one piece given.
  static bool holds(const void *block) {
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    return std::any_of(given.begin(), given.end(), [start](const auto &piece) {
      return start >= piece.first && start + block_pool::block_size <= piece.first + piece.second;
    });
  }
};

constexpr std::size_t plenty = std::size_t{1} << 30;

// Obtains count blocks, each inside memory the source gave and apart from every other.
std::vector<void *> obtain_blocks(block_pool &pool, std::size_t count) {
  std::vector<void *> blocks;
  for (std::size_t i = 0; i < count; ++i) {
    void *block = pool.obtain();
    EXPECT_NE(block, nullptr);
    if (block == nullptr) {
      break;
    }
    EXPECT_TRUE(rationed_memory::holds(block)) << "block " << i;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(void *), 0U);
    std::memset(block, static_cast<int>(i), block_pool::block_size);
    blocks.push_back(block);
  }
  return blocks;
}

TEST(block_pool, hands_out_distinct_blocks_and_reuses_released_ones) {
  rationed_memory::reset(plenty, plenty);
  block_pool pool({4, 16}, rationed_memory::take);
  EXPECT_EQ(pool.handed_out(), 0U);
  std::vector<void *> blocks = obtain_blocks(pool, 40);
  EXPECT_EQ(pool.handed_out(), 40U);
  std::set<std::uintptr_t> starts;
  for (void *block : blocks) {
    starts.insert(reinterpret_cast<std::uintptr_t>(block));
  }
  ASSERT_EQ(starts.size(), blocks.size());
  for (auto at = starts.begin(); std::next(at) != starts.end(); ++at) {
    EXPECT_GE(*std::next(at) - *at, block_pool::block_size) << "blocks overlap";
  }
  // Each block still holds what was written into it: no two share bytes.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const auto *bytes = static_cast<const unsigned char *>(blocks[i]);
    EXPECT_EQ(bytes[0], static_cast<unsigned char>(i));
    EXPECT_EQ(bytes[block_pool::block_size - 1], static_cast<unsigned char>(i));
  }

  // Released blocks come back, the last released first, before anything new is carved.
  const std::size_t slabs = pool.slab_count();
  pool.release(blocks[7]);
  pool.release(blocks[30]);
  pool.release(blocks[0]);
  EXPECT_EQ(pool.handed_out(), 37U);
  EXPECT_EQ(pool.obtain(), blocks[0]);
  EXPECT_EQ(pool.obtain(), blocks[30]);
  EXPECT_EQ(pool.obtain(), blocks[7]);
  EXPECT_EQ(pool.slab_count(), slabs);
  EXPECT_EQ(pool.handed_out(), 40U);

  // Every block released in another order, then all obtained again: still the same blocks.
  std::reverse(blocks.begin() + 10, blocks.end());
  for (void *block : blocks) {
    pool.release(block);
  }
  EXPECT_EQ(pool.handed_out(), 0U);
  std::vector<void *> again = obtain_blocks(pool, 40);
  EXPECT_EQ(std::set<void *>(again.begin(), again.end()),
            std::set<void *>(blocks.begin(), blocks.end()));
  EXPECT_EQ(pool.slab_count(), slabs);
  for (void *block : again) {
    pool.release(block);
  }
}

TEST(block_pool, slabs_double_up_to_the_largest_size) {
  rationed_memory::reset(plenty, plenty);
  block_pool pool({4, 16}, rationed_memory::take);
  EXPECT_EQ(pool.slab_count(), 0U);
  std::vector<void *> blocks;
  std::vector<std::size_t> sizes;
  for (std::size_t total : {4, 12, 28, 44, 60}) {
    std::vector<void *> more = obtain_blocks(pool, total - blocks.size());
    blocks.insert(blocks.end(), more.begin(), more.end());
    sizes.push_back(pool.newest_slab_blocks());
  }
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4, 8, 16, 16, 16}));
  EXPECT_EQ(pool.slab_count(), 5U);
  std::vector<void *> one_more = obtain_blocks(pool, 1);
  EXPECT_EQ(pool.slab_count(), 6U);
  EXPECT_EQ(pool.handed_out(), 61U);
  blocks.insert(blocks.end(), one_more.begin(), one_more.end());
  for (void *block : blocks) {
    pool.release(block);
  }
  EXPECT_EQ(pool.handed_out(), 0U);
}

TEST(block_pool, a_slab_size_that_cannot_be_had_falls_back_to_smaller_ones) {
  const std::size_t header = 16;
  // Pieces of 8 blocks fit, pieces of 16 do not.
  rationed_memory::reset(plenty, header + 8 * block_pool::block_size + 8);
  block_pool pool({4, 64}, rationed_memory::take);
  std::vector<void *> blocks = obtain_blocks(pool, 4 + 8 + 8 + 8);
  EXPECT_EQ(pool.newest_slab_blocks(), 8U);
  EXPECT_EQ(pool.slab_count(), 4U);
  for (void *block : blocks) {
    pool.release(block);
  }
}

TEST(block_pool, exhausted_memory_gives_null_until_a_block_comes_back) {
  const std::size_t header = 16;
  // The first slab of 4 blocks, and not enough for another of the first size.
  rationed_memory::reset(header + 4 * block_pool::block_size + 50, plenty);
  block_pool pool({4, 64}, rationed_memory::take);
  std::vector<void *> blocks = obtain_blocks(pool, 4);
  EXPECT_EQ(pool.obtain(), nullptr);
  EXPECT_EQ(pool.obtain(), nullptr);
  EXPECT_EQ(pool.handed_out(), 4U);
  EXPECT_EQ(pool.slab_count(), 1U);
  pool.release(blocks[2]);
  EXPECT_EQ(pool.obtain(), blocks[2]);
  EXPECT_EQ(pool.obtain(), nullptr);
  EXPECT_EQ(pool.handed_out(), 4U);
  for (void *block : blocks) {
    pool.release(block);
  }
  EXPECT_EQ(pool.handed_out(), 0U);
}

TEST(block_pool, a_build_that_checks_reaches_its_largest_slab_within_a_thousand_blocks) {
  block_pool::slab_sizes sizes = block_pool::default_sizes();
  std::size_t blocks_until_largest = 0;
  for (std::size_t size = sizes.first_blocks; size < sizes.largest_blocks; size *= 2) {
    blocks_until_largest += size;
  }
  if (checked_build) {
    EXPECT_LE(blocks_until_largest + sizes.largest_blocks, 1000U);
  } else {
    EXPECT_GE(sizes.largest_blocks, std::size_t{1} << 16);
  }
}

// Under valgrind (ROSTER_WRAPPER, as CI runs the console tests) a read of a block the pool has
// not handed out yet, or has taken back, is an invalid read, as a read past the end of an
// allocation or after its release would be.
TEST(block_pool, under_valgrind_a_block_not_handed_out_cannot_be_read) {
  const std::vector<std::string> wrapper = wrapper_words();
  if (wrapper.empty() || wrapper[0].find("valgrind") == std::string::npos) {
    GTEST_SKIP() << "only under valgrind (ROSTER_WRAPPER)";
  }
  finished probe = run_program({POOL_PROBE_PATH}, "", [] { dup2(STDOUT_FILENO, STDERR_FILENO); });
  const std::size_t carved = probe.output.find("reading a block not yet carved\n");
  const std::size_t released = probe.output.find("reading a released block\n");
  const std::size_t done = probe.output.find("done\n");
  ASSERT_TRUE(carved < released && released < done) << probe.output;
  const std::string invalid = "Invalid read of size 1";
  EXPECT_NE(probe.output.substr(carved, released - carved).find(invalid), std::string::npos)
      << probe.output;
  EXPECT_NE(probe.output.substr(released, done - released).find(invalid), std::string::npos)
      << probe.output;
  EXPECT_NE(probe.status, 0);
}

TEST(block_pool_death, a_block_never_released_ends_a_checked_build) {
  if (!checked_build) {
    GTEST_SKIP() << "only a checked build counts blocks at the end";
  }
  EXPECT_EXIT(
      {
        block_pool pool;
        pool.obtain();
        pool.obtain();
      },
      testing::KilledBySignal(SIGABRT), "roster: 2 memory blocks were never released");
}

TEST(block_pool_death, a_released_block_is_poisoned) {
#if defined(TEST_ADDRESS_SANITIZER)
  block_pool pool;
  void *kept = pool.obtain();
  void *block = pool.obtain();
  pool.release(block);
  EXPECT_DEATH(static_cast<volatile char *>(block)[5] = 'x', "use-after-poison");
  // Released twice: the second release writes into a poisoned block.
  void *twice = pool.obtain();
  pool.release(twice);
  EXPECT_DEATH(pool.release(twice), "use-after-poison");
  // A block not yet carved is poisoned too.
  EXPECT_DEATH(static_cast<volatile char *>(kept)[2 * block_pool::block_size] = 'x',
               "use-after-poison");
  pool.release(kept);
#else
  GTEST_SKIP() << "AddressSanitizer is not on";
#endif
}

TEST(block_pool_death, a_release_of_more_than_was_handed_out_ends_a_checked_build) {
  if (!checked_build) {
    GTEST_SKIP() << "only a checked build counts releases";
  }
#if defined(TEST_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer stops the second release first";
#else
  EXPECT_EXIT(
      {
        block_pool pool;
        void *block = pool.obtain();
        pool.release(block);
        pool.release(block);
      },
      testing::KilledBySignal(SIGABRT),
      "roster: block pool: a block was released that was not handed out");
#endif
}

// A slab smaller than the pool believes it (from a source that gives half of what it is asked
// for): the first block past its end is refused before anyone can write into it.
TEST(block_pool_death, a_block_past_the_end_of_its_slab_ends_a_checked_build) {
  if (!checked_build) {
    GTEST_SKIP() << "only a checked build checks where its blocks lie";
  }
  EXPECT_EXIT(
      {
        block_pool pool({4, 16}, [](std::size_t bytes) { return std::malloc(bytes / 2); });
        pool.obtain();
        pool.obtain();
      },
      testing::KilledBySignal(SIGABRT),
      "roster: block pool: a block handed out lies outside every slab");
}

// A write into a released block overwrites the link to the next free one: the block it now
// leads to, inside a slab but not at a block's start, is refused when the pool hands it out.
TEST(block_pool_death, a_released_block_written_into_ends_a_checked_build) {
  if (!checked_build) {
    GTEST_SKIP() << "only a checked build checks where its blocks lie";
  }
#if defined(TEST_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer stops the write first";
#else
  EXPECT_EXIT(
      {
        block_pool pool({4, 16}, std::malloc);
        auto *kept = static_cast<unsigned char *>(pool.obtain());
        void *released = pool.obtain();
        pool.release(released);
        unsigned char *inside_kept = kept + 1;
        std::memcpy(released, &inside_kept, sizeof inside_kept);
        pool.obtain();
        pool.obtain();
      },
      testing::KilledBySignal(SIGABRT),
      "roster: block pool: a block handed out lies outside every slab");
#endif
}

} // namespace
