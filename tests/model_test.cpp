// Every operation of the library, in long random sequences over several lists, against a model.
// LIST_MODEL_STEPS sets the number of steps per seed (200,000 by default; at least 1).
#include "support/list_model.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

namespace {

TEST(model, random_operations_keep_every_list_as_the_model_says) {
  const char *setting = std::getenv("LIST_MODEL_STEPS");
  char *end = nullptr;
  const std::uint64_t steps = setting != nullptr ? std::strtoull(setting, &end, 10) : 200000;
  // A run of no steps checks nothing: zero, or a setting that is not a number, fails.
  ASSERT_TRUE(setting == nullptr || (*setting != '\0' && *end == '\0'))
      << "LIST_MODEL_STEPS is not a number: " << setting;
  ASSERT_GT(steps, 0U) << "LIST_MODEL_STEPS=0 runs no steps";
  for (unsigned seed : {1U, 2U, 3U}) {
    std::mt19937 random(seed);
    auto choose = [&random](unsigned bound) {
      return std::uniform_int_distribution<unsigned>(0, bound - 1)(random);
    };
    list_model lists;
    for (std::uint64_t step = 0; step < steps; ++step) {
      std::string diverged = lists.step(choose);
      ASSERT_EQ(diverged, "") << "seed " << seed << ", step " << step;
    }
    ASSERT_GT(lists.operations_applied(), 0U) << "seed " << seed << " applied no operation";
    std::printf("seed %u: %llu steps, no divergence\n", seed,
                static_cast<unsigned long long>(lists.operations_applied()));
  }
}

} // namespace
