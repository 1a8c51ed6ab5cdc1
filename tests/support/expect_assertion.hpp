// Expecting a failed check: the operation, run in a child process, must end it with exactly
// the message for condition and status 255 (-1 as the process gave it), as failed_with gives
// them, EXPECT_EQ (run_in_child (operation), failed_with (condition)); and the conditions the
// C interface's checks name most often.
#ifndef TESTS_EXPECT_ASSERTION_HPP
#define TESTS_EXPECT_ASSERTION_HPP

#include "process.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

inline constexpr const char *null_list = "list != NULL";
inline constexpr const char *next_check = "is_head (elem) || is_interior (elem)";
inline constexpr const char *prev_check = "is_interior (elem) || is_tail (elem)";
inline constexpr const char *before_check = "is_interior (before) || is_tail (before)";
inline constexpr const char *not_empty = "!list_empty (list)";

inline bool operator==(const finished &a, const finished &b) {
  return a.status == b.status && a.output == b.output;
}

inline void PrintTo(const finished &child, std::ostream *out) {
  *out << "status " << child.status << ", output " << testing::PrintToString(child.output);
}

// How a process ends whose check of condition failed.
inline finished failed_with(const std::string &condition) {
  return {255, "assertion `" + condition + "' failed."};
}

inline void expect_assertion(const std::function<void()> &operation, const std::string &condition) {
  EXPECT_EQ(run_in_child(operation), failed_with(condition));
}

#endif
