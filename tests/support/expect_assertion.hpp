// Expecting a failed check: the operation, run in a child process, must end it with exactly
// the message for condition and status 255 (-1 as the process gave it); and the conditions the
// C interface's checks name most often.
#ifndef TESTS_EXPECT_ASSERTION_HPP
#define TESTS_EXPECT_ASSERTION_HPP

#include "process.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline constexpr const char *null_list = "list != NULL";
inline constexpr const char *next_check = "is_head (elem) || is_interior (elem)";
inline constexpr const char *prev_check = "is_interior (elem) || is_tail (elem)";
inline constexpr const char *before_check = "is_interior (before) || is_tail (before)";
inline constexpr const char *not_empty = "!list_empty (list)";

inline void expect_assertion(const std::function<void()> &operation, const std::string &condition) {
  finished child = run_in_child(operation);
  EXPECT_EQ(child.status, 255);
  EXPECT_EQ(child.output, "assertion `" + condition + "' failed.");
}

#endif
